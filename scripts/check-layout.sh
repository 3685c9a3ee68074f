#!/bin/sh
# Fails when a C or C++ source differs from the layout that .clang-format gives,
# naming each file; `clang-format -i FILE` puts it right.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "layout: every source as .clang-format gives it"
