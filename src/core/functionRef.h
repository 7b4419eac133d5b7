#pragma once
// A non-owning reference to a callable, for call-backs that are only called
// while the call that receives them runs: unlike std::function it never allocates.

#include <memory>
#include <type_traits>
#include <utility>

namespace orlun {

template <class Signature>
class functionRef;

template <class Result, class... Args>
class functionRef<Result(Args...)> {
public:
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, functionRef> &&
                 std::is_invocable_r_v<Result, Callable&, Args...>)
    functionRef(Callable&& callable) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(object))(std::forward<Args>(args)...);
          })
    {
    }

    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    Result (*call_)(void*, Args...);
};

} // namespace orlun
