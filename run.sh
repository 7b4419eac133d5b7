#!/usr/bin/env bash
# Installs what is missing, builds, and starts orlun.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
There is no display here, so the window cannot be shown.
To use orlun anyway, serve it over VNC and connect a VNC viewer to port 5900:
    QT_QPA_PLATFORM=vnc ./run.sh
or start a virtual display first:
    Xvfb :1 & DISPLAY=:1 ./run.sh
MSG
  exit 1
fi
exec ./build/src/app/orlun
