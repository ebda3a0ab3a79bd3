#!/usr/bin/env bash
# Remakes the pictures of the user manual (docs/manual/images/) by driving the real workbench
# on the example stack under Xvfb (1280 x 1024) with xdotool, and taking each picture with
# ImageMagick's import. Run it again when the windows change.
#
#   scripts/manual-screenshots.sh            uses build/app/voxira (built when missing)
#   VOXIRA_EXE=/path/to/voxira scripts/manual-screenshots.sh
#
# The workbench runs with settings of its own in a temporary folder: the user's are untouched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/manual/images"

if [ -z "${VOXIRA_SHOTS_UNDER_XVFB:-}" ]; then
  missing=()
  for p in xdotool imagemagick xvfb xauth; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "manual-screenshots: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  exe="${VOXIRA_EXE:-$root/build/app/voxira}"
  if [ ! -x "$exe" ]; then
    bash "$root/scripts/setup.sh"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOXIRA_BUILD_TESTS=OFF
    cmake --build "$root/build" -j3 --target voxira
  fi
  export VOXIRA_EXE="$exe" VOXIRA_SHOTS_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$out"
chmod 700 "$XDG_RUNTIME_DIR"

# Two copies of the example (normalisation needs two stacks).
cp -r "$root/examples/cell" "$root/examples/cell.sdf" "$work/"
sed 's/^STACK "cell";/STACK "cell-b";/' "$work/cell.sdf" > "$work/cell-b.sdf"

# The id of the visible window whose title matches, waiting up to 30 s for it.
window() {
  local id=""
  for _ in $(seq 300); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "manual-screenshots: no window \"$1\"" >&2
  return 1
}
# The workbench may run slowly (a sanitizer build, a busy machine): VOXIRA_SHOTS_PACE scales
# every pause.
pace="${VOXIRA_SHOTS_PACE:-1}"
settle() { sleep "$(awk -v a="${1:-1}" -v p="$pace" 'BEGIN { print a * p }')"; }
# A picture of one window, raised above the others first.
shot() {
  xdotool windowraise "$1"
  settle 1
  import -window "$1" "$out/$2.png"
  echo "  $2.png"
}
# A picture of a part of the screen (an open menu with the window under it).
shot_area() {
  settle 2
  import -window root -crop "$1" +repage "$out/$2.png"
  echo "  $2.png"
}
click() { xdotool mousemove --sync "$1" "$2" click "${3:-1}"; }
keys() { xdotool key --clearmodifiers "$@"; }
close_dialog() { keys Escape; settle 0.5; }

echo "manual-screenshots: writing $out"
"$VOXIRA_EXE" "$work/cell-b.sdf" "$work/cell.sdf" >"$work/voxira.log" 2>&1 &
pid=$!
# The title names the current stack: the second one once both are open.
main="$(window '^Voxira - .*/cell\.sdf')"
settle 4
shot "$main" main-window

# The menus of the main window, each opened with the mouse on its title.
menu_x=(18 56 105 166 221 265)
menu_names=(file edit process analyze show help)
for i in "${!menu_x[@]}"; do
  click "${menu_x[$i]}" 8
  shot_area 560x420+0+0 "menu-${menu_names[$i]}"
  keys Escape
  settle 1
done

# The slice view's context menu.
click 520 330 3
shot_area 760x520+200+60 slice-context-menu
keys Escape
settle 0.3

# The panorama, then back to the single slice (tool bar buttons).
click 119 38
settle 2
shot "$main" panorama
click 152 38
settle 1

# The overview window ("Display overview", key V).
click 520 330
keys v
overview="$(window '^Overview$')"
shot "$overview" overview
keys v
settle 0.5

# Dialogs of the Edit menu: the first enabled entries are "Edit models...", "Stack
# properties..." and "Slice properties...".
edit_titles=('^Models for stack' '^Stack properties$' '^Slice properties$')
edit_names=(model-dialog stack-properties slice-properties)
for i in 0 1 2; do
  click 56 8
  for _ in $(seq $((i + 1))); do keys Down; done
  keys Return
  shot "$(window "${edit_titles[$i]}")" "${edit_names[$i]}"
  close_dialog
done

# New stack (Ctrl+N).
xdotool windowraise "$main"
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys ctrl+n
shot "$(window '^New stack$')" new-stack
close_dialog

# Find spots (Process menu, fourth entry).
xdotool windowraise "$main"
click 105 8
for _ in 1 2 3 4; do keys Down; done
keys Return
shot "$(window '^Find spots$')" find-spots
close_dialog

# The windows opened below stay open; each picture raises its window, and the main window is
# raised again before it is clicked.
# Registration and rendering windows (tool bar buttons), analysis window (Ctrl+M).
xdotool windowraise "$main"
click 184 38
registration="$(window '^Registration$')"
settle 2
shot "$registration" registration-window

xdotool windowraise "$main"
click 217 38
rendering="$(window '^cell$')"
settle 3
shot "$rendering" rendering-window

xdotool windowraise "$main"
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys ctrl+m
analysis="$(window 'Analysis$')"
settle 2
shot "$analysis" analysis-window

# Normalisation (Process menu, fifth entry) and its density maps page.
xdotool windowraise "$main"
click 105 8
for _ in 1 2 3 4 5; do keys Down; done
keys Return
fusion="$(window '^Normalization$')"
settle 3
shot "$fusion" fusion-window

# The about box (Help menu: the manual, then "About Voxira").
xdotool windowraise "$main"
click 265 8
keys Down Down Return
shot "$(window '^About Voxira$')" about-box
close_dialog

echo "manual-screenshots: done"
