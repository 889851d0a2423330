#!/usr/bin/env bash
# The gallery of windows: builds and runs the gallery test, which starts both programs
# (the "bmd" program and the treasury variant "xyz") offscreen on a prepared year file,
# opens every window, dialog, menu and document kind, and saves one picture of each in
# build/gallery/<variant>/ (or $QV_GALLERY_DIR/<variant>/), with findings.txt listing
# every cut-off text, "&", English word and missing picture. Fails on the cut-off texts,
# the "&" and the missing pictures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j "${QV_JOBS:-3}" --target qtest_budget_gui_gallery_test
export QV_GALLERY_DIR="${QV_GALLERY_DIR:-$build/gallery}"
export QT_QPA_PLATFORM=offscreen
status=0
"$build/tests/budget_gui/qtest_budget_gui_gallery_test" "$@" || status=$?
for f in "$QV_GALLERY_DIR"/*/findings.txt; do
  [ -f "$f" ] && echo "$f: $(wc -l < "$f") findings"
done
exit $status
