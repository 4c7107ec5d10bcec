#!/usr/bin/env bash
# Takes docs/main-dialog.png: builds the program, writes the example working
# directory, starts the program under Xvfb and loads the example through the
# real GUI (xdotool types the path into the chooser), then grabs the main
# dialog. Needs Xvfb, xdotool and ImageMagick's import (installed if missing,
# as root on Debian 12).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=$(realpath -m "${BUILD_DIR:-build}")
output=$(realpath -m "${1:-docs/main-dialog.png}")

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

# A short, stable path: the dialog shows it.
work=/tmp/kremalyx-example
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
"$build_dir/bin/write_workdir" "$work/Case1" >/dev/null
mkdir -p "$(dirname "$output")"

# Runs inside Xvfb (xvfb-run's sh passes no shell functions on, hence a file):
# the program starts in its bin/ directory, with uir/ beside it.
cat > "$work/drive.sh" <<'DRIVE'
set -euo pipefail
cd "$build_dir/bin"
./kremalyx_win &
program=$!
main=$(xdotool search --sync --onlyvisible --name '^Kremalyx 2020$' | head -n 1)
xdotool windowfocus --sync "$main"
# Exit is the first tab stop, BEGIN the second.
xdotool key Tab space
chooser=$(xdotool search --sync --onlyvisible --name '^Select Any File in the Working Directory$' | head -n 1)
xdotool windowfocus --sync "$chooser"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$work/Case1/comdin.dat"
xdotool key Return
# The load is done when the progress monitor has come and gone.
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^Select Any File' >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 1
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^Progress Monitor$' >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 0.5
import -window "$main" "$output"
kill "$program"
wait "$program" || true
DRIVE
export build_dir work output
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/drive.sh"
echo "wrote $output"
