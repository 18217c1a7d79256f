#!/usr/bin/env bash
# Packs the built keyloom for Windows with cpack and checks what a user gets:
# the installer runs silently without administrator rights (/S) into the
# user's programs folder with a Start-menu entry and an uninstaller; the
# installed program starts, and keeps its settings in %APPDATA%\keyloom; the
# uninstaller removes the program and leaves the user's settings; the
# portable archive is the program folder; keyloom's object code relinks
# with the Qt it names into a keyloom.exe that runs. All in a Wine prefix of
# its own.
#
#   installer-under-wine.sh <build folder> <source folder> <Qt for Windows>
set -uo pipefail
build=$1
source=$2
qt=$3
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR="Z:$build/wine-fonts"
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAILED: cpack" >&2; exit 1; }
installer=$(ls "$work"/packages/keyloom-*-win64.exe)
archive=$(ls "$work"/packages/keyloom-*-win64.zip)
check "cpack made the installer" test -f "$installer"
check "cpack made the portable archive" test -f "$archive"

wine wineboot -i >/dev/null 2>&1
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming | grep -v /Public/ | head -n 1)
user_dir=${user_dir%/AppData/Roaming}
programs=$user_dir/AppData/Local/Programs/keyloom
appdata=$user_dir/AppData/Roaming/keyloom

wine "$installer" /S >"$work/install.log" 2>&1
wineserver -w
check "the installer put keyloom.exe into the user's programs folder" test -f "$programs/bin/keyloom.exe"
check "the resources beside it" test -f "$programs/share/keyloom/config.xml" -a -d "$programs/share/keyloom/uires"
check "an uninstaller" test -f "$programs/Uninstall.exe"
check "a Start-menu entry" test -f "$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/keyloom/keyloom.lnk"

# The installed keyloom, with the virtual keyboard: it starts, the keyboard
# gets the start-up traffic, and its settings go to %APPDATA%\keyloom.
log=$work/keyboard.log
KEYLOOM_VIRTUAL_KEYBOARD=1 KEYLOOM_VIRTUAL_KEYBOARD_LOG="Z:$log" \
  wine "$programs/bin/keyloom.exe" >"$work/keyloom.out" 2>&1 &
keyloom=$!
for _ in $(seq 300); do
  [ -f "$appdata/ledeffect.xml" ] && grep -q "get-feature" "$log" 2>/dev/null && break
  sleep 0.1
done
check "the installed keyloom talked to the keyboard" grep -q "get-feature 07 f1" "$log"
check "it keeps its settings in %APPDATA%\\keyloom" test -f "$appdata/ledeffect.xml"
check "and writes nothing into its installation" test ! -e "$programs/bin/ledeffect.xml" -a ! -e "$programs/share/keyloom/ledeffect.xml"
KEYLOOM_VIRTUAL_KEYBOARD=1 wine "$programs/bin/keyloom.exe" --quit >"$work/quit.out" 2>&1
check "--quit ended it" wait "$keyloom"

wine "$programs/Uninstall.exe" /S >"$work/uninstall.log" 2>&1
wineserver -w
for _ in $(seq 100); do [ -e "$programs/bin/keyloom.exe" ] || break; sleep 0.1; done
check "the uninstaller removed the program" test ! -e "$programs/bin/keyloom.exe"
check "and left the user's settings" test -f "$appdata/ledeffect.xml"

mkdir "$work/portable"
(cd "$work/portable" && unzip -q "$archive")
folder=$(ls -d "$work"/portable/keyloom-*-win64)
check "the archive holds the portable program folder" \
  test -f "$folder/keyloom.exe" -a -f "$folder/config.xml" -a -d "$folder/uires"

# Qt's licence: the relink archive's object code and command make a
# keyloom.exe again with the Qt given.
cmake -DBUILD="$build" -DQT="$qt" -DOUT="$work/relink" -P "$source/packaging/windows/RelinkKit.cmake" >"$work/kit.log" 2>&1
(cd "$work/relink" && QT=$qt ./relink.sh) >"$work/relink.log" 2>&1
check "keyloom relinks from its object code" test -f "$work/relink/keyloom.exe"
check "and the relinked keyloom runs" sh -c "wine '$work/relink/keyloom.exe' --version 2>/dev/null | grep -q '^keyloom '"

[ $failures -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
