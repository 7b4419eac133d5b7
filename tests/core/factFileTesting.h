#pragma once
// Helpers of the fact file tests: a scratch folder, files of raw bytes, the
// captured output stream and a whole knowledge base as comparable records.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "captureSink.h"
#include "data_accessLayer.h"
#include "factFileWriter.h"
#include "stdioStream.h"

#include <unistd.h>

namespace factFileTesting {

namespace fs = std::filesystem;

// The names in the folder called path, sorted.
inline std::vector<std::string> namesIn(const fs::path& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class scratchFolder {
public:
    scratchFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("orlun-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~scratchFolder()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const { return namesIn(path_); }

private:
    fs::path path_;
};

inline void writeBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string utf16le(std::string_view utf8)
{
    std::string bytes = "\xFF\xFE";
    orlun::factFileWriter::appendUtf16le(bytes, utf8);
    return bytes;
}

// The file text that the writer makes of a knowledge base, as UTF-8; equal
// texts mean equal records, bit for bit on the reals.
inline std::string textOf(const orlun::data_accessLayer& kb)
{
    std::string text;
    kb.loop_frame([&](orlun::symbol id, const std::vector<orlun::slot>& slots) {
        orlun::factFileWriter::appendFrame(text, id, slots);
        text += ".\n";
        return true;
    });
    kb.loop_rule([&](orlun::symbol name, const orlun::rule_body& body) {
        orlun::factFileWriter::appendRule(text, name, body);
        text += ".\n";
        return true;
    });
    kb.loop_match([&](orlun::symbol id, orlun::symbol domain, orlun::symbol tag, orlun::symbol rule, double f) {
        orlun::factFileWriter::appendMatch(text, id, domain, tag, rule, f);
        text += ".\n";
        return true;
    });
    return text;
}

using orlunTest::capturedOutput;

} // namespace factFileTesting
