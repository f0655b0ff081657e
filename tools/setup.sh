#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 (run as root).
set -euo pipefail
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  need=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl1-mesa-dev
        libgtest-dev libgmock-dev googletest libbenchmark-dev libhwy-dev
        libfftw3-dev  # response_bench only: the yardstick for the engine's transforms
        zlib1g-dev  # the report-viewer stand-in compresses its pictures itself
        fonts-noto-cjk xvfb xauth clang-format locales poppler-utils
        qt6-translations-l10n
        clang-14 libclang-rt-14-dev)  # the fuzz harnesses: libFuzzer and the sanitizer runtimes
  missing=()
  for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # The number formatting tests switch to a locale with a decimal comma to show that the
  # files never follow the C locale.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
fi
