#!/usr/bin/env bash
# Takes the README's screenshots into docs/ (or the directory given):
# - main-dialog.png: the main dialog after loading the example frame;
# - page-displacement.png, page-stress.png, page-reaction.png: the three
#   pages on a synthetic model of 123,456 nodes and elements, a time step of
#   0.0001234567 s and results scaled by 100,000 (six-digit node and element
#   numbers, small times, large values), in a deep working directory whose
#   path takes two lines; on each page the last row of the node, element or
#   support list is picked with the End key;
# - main-dialog-no-images.png: the main dialog started from a directory
#   without uir/, the example frame loaded: the image buttons show their
#   captions;
# - long-working-directory.png: the example frame loaded from a working
#   directory of 240 characters, which shows its start and its end;
# - viewer-edit-menu.png, viewer-context-menu.png: the viewer on the report
#   SAVE writes for the example frame with a UTF-8 title that its 80-byte
#   field cuts inside a letter and an area unit in Windows-1252 (m\xb2), a
#   word selected, with the Edit menu and with the right-click menu open.
# It builds the program, writes the working directories, starts the program
# under Xvfb, loads each directory through the real GUI (xdotool types the
# path into the chooser) and grabs the main dialog. Needs Xvfb, xdotool and
# ImageMagick's import (installed if missing, as root on Debian 12).
# XVFB_SERVERNUM picks the display number (a free one when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${BUILD_DIR:-build}")
docs=$(realpath -m "${1:-docs}")

bash scripts/install-deps.sh
extra=()
for p in xdotool imagemagick; do
  dpkg -s "$p" >/dev/null 2>&1 || extra+=("$p")
done
if [ ${#extra[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${extra[@]}"
fi

cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target kremalyx_win text_viewer write_workdir button_images

# Short, stable paths: the dialog shows them.
work=/tmp/kremalyx-example
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
example=$work/Case1
large=$work/bridge-deck-over-the-river/time-history-analyses/El-Centro-1940-NS/Case1
# A working directory of exactly 240 characters, its final "/" included.
long=$work/projects
n=1
while [ $((${#long} + 14 + 7 + 24)) -le 240 ]; do
  long=$long/dir_number_$n
  n=$((n + 1))
done
filler=time-history-analyses-of-the-bridge-deck
long=$long/${filler:0:$((240 - ${#long} - 7 - 1))}/Case1
[ ${#long} -eq 239 ] || { echo "the long working directory has ${#long} + 1 characters" >&2; exit 1; }
mkdir -p "$work/no-images"
"$build_dir/bin/write_workdir" "$example" >/dev/null
"$build_dir/bin/write_workdir" "$long" >/dev/null
mixed=$work/mixed/Case1
"$build_dir/bin/write_workdir" "$mixed" >/dev/null
# 95 bytes: the report's 80-byte field ends inside the "ă" of "accelerogramă".
printf '//\nCl\xc4\x83dire caf\xc3\xa9, cadru cu patru etaje, analiz\xc4\x83 dinamic\xc4\x83 \xc3\xaen timp: accelerogram\xc4\x83 Vr\xc3\xa2ncea 1977\n' \
  > "$mixed/title.dat"
sed -i 's/^m2$/m\xb2/' "$mixed/comdin.dat"
"$build_dir/bin/write_workdir" "$large" --synthetic --nodes 123456 --elements 123456 \
  --steps 12 --dt 0.0001234567 --scale 100000 >/dev/null
mkdir -p "$docs"

# Runs inside Xvfb (xvfb-run's sh passes no shell functions on, hence a file):
# the program starts in its bin/ directory, with uir/ beside it, unless a
# start directory is given.
cat > "$work/drive.sh" <<'DRIVE'
set -euo pipefail

# Starts the program in directory $2 (its bin/ when not given) and loads
# the working directory $1 with BEGIN.
start_and_load() {
  (cd "${2:-$build_dir/bin}" && exec "$build_dir/bin/kremalyx_win") &
  program=$!
  main=$(xdotool search --sync --onlyvisible --name '^Kremalyx 2020$' | head -n 1)
  xdotool windowfocus --sync "$main"
  xdotool key Tab space  # Exit is the first tab stop, BEGIN the second
  chooser=$(xdotool search --sync --onlyvisible --name '^Select Any File in the Working Directory$' | head -n 1)
  xdotool windowfocus --sync "$chooser"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 5 "$1/comdin.dat"
  xdotool key Return
  # The load is done when the progress monitor has come and gone.
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Select Any File' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --name '^Progress Monitor$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 0.5
  # The main dialog is 340 x 278 dialog units: its size gives the unit sizes.
  eval "$(xdotool getwindowgeometry --shell "$main")"
}

stop() {
  kill "$program"
  wait "$program" || true
}

# Moves the mouse to (x, y) in dialog units of the main dialog.
at() {
  xdotool mousemove --window "$main" "$(awk "BEGIN{print int($1*$WIDTH/340)}")" \
                                     "$(awk "BEGIN{print int($2*$HEIGHT/278)}")"
}
tab() { at "$1" 80; xdotool click 1; sleep 0.5; }
# A click near the top of a page list (its x, y on the page, which sits
# about at 17, 89 below the tabs), then End: the last row.
last_row() { at "$((17 + $1 + 6))" "$((89 + $2 + 4))"; xdotool click 1; xdotool key End; sleep 0.5; }

start_and_load "$example"
import -window "$main" "$docs/main-dialog.png"
stop

start_and_load "$large"
last_row 46 24                # NODE_LIST
import -window "$main" "$docs/page-displacement.png"
tab 71
last_row 49 24                # ELEMENT_LIST
import -window "$main" "$docs/page-stress.png"
tab 100
last_row 49 30                # SUPPORT_LIST
xdotool key Tab Tab Tab Down  # on to EXTREMUM_COMBO: Minimum
sleep 0.5
import -window "$main" "$docs/page-reaction.png"
stop

start_and_load "$example" "$work/no-images"
import -window "$main" "$docs/main-dialog-no-images.png"
stop

start_and_load "$long"
import -window "$main" "$docs/long-working-directory.png"
stop

# Grabs the screen where the viewer's window is: its menus are windows of
# their own, drawn over it.
grab_viewer() {
  eval "$(xdotool getwindowgeometry --shell "$viewer")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$docs/$1"
}

start_and_load "$mixed"
at 192 246; xdotool click 1   # SAVE, every section checked
saver=$(xdotool search --sync --onlyvisible --name '^Select "Save" File$' | head -n 1)
xdotool windowfocus --sync "$saver"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$work/mixed/save.dat"
xdotool key Return
sleep 1
at 241 246; xdotool click 1   # VIEW
viewer=$(xdotool search --sync --onlyvisible --name '^save.dat - Text Viewer$' | head -n 1)
xdotool windowfocus --sync "$viewer"
sleep 0.5
# The title's last word, the letter the field cut in shown as U+FFFD.
xdotool key Down Down Down Down Down Down End ctrl+shift+Left
xdotool key alt+e
sleep 0.5
grab_viewer viewer-edit-menu.png
xdotool key Escape
sleep 0.3
# On to the stresses, in kN/m² (Windows-1252), a number double-clicked.
xdotool mousemove --window "$viewer" 260 300 click 1
xdotool key Page_Down
sleep 0.3
xdotool mousemove --window "$viewer" 215 $((HEIGHT / 2 + 6)) click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove --window "$viewer" 300 $((HEIGHT / 2 + 30)) click 3
sleep 0.5
grab_viewer viewer-context-menu.png
xdotool key Escape
kill "$(xdotool getwindowpid "$viewer")" || true
stop
DRIVE
export build_dir example large long mixed work docs
server=(-a)
if [ -n "${XVFB_SERVERNUM:-}" ]; then server=(-n "$XVFB_SERVERNUM"); fi
xvfb-run "${server[@]}" -s "-screen 0 1280x1024x24" bash "$work/drive.sh"
echo "wrote main-dialog.png, page-displacement.png, page-stress.png, page-reaction.png," \
     "main-dialog-no-images.png, long-working-directory.png, viewer-edit-menu.png and" \
     "viewer-context-menu.png in $docs"
