#!/usr/bin/env bash
# Takes the README's pictures into docs/: the console with a few chatting
# clients, its two about windows, the chat client and the widget gallery, each
# running on a virtual X display (Xvfb), clicked and typed into with xdotool
# and photographed with build/screenshot. Needs no display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# The virtual display, the tool that clicks and types, Qt Designer, and Qt's
# GTK theme (for a dark desktop's palette): only this script needs them.
bash scripts/install-deps.sh xvfb xauth xdotool qt6-tools-dev-tools qt6-gtk-platformtheme
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" \
  --target parlomine-server parlomine-client parlomine-gallery screenshot parlomine-designer
mkdir -p docs

# The client remembers its server, name and layout: it starts here from a
# configuration folder of its own, as on a first start, and leaves the
# user's own alone.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

pids=()
cleanup() {
  # Only what this script started. The server is killed outright: its normal
  # exit would open the exit page in a browser.
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$XDG_CONFIG_HOME"
}
trap cleanup EXIT

# A free display number and a free port on loopback.
display=90
while [ -e "/tmp/.X${display}-lock" ] && [ "$display" -lt 200 ]; do display=$((display + 1)); done
port=47700
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && [ "$port" -lt 47800 ]; do
  port=$((port + 1))
done

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The window whose title is exactly $1, waiting for it to appear.
window() {
  local id="" pattern
  pattern="^$(printf '%s' "$1" | sed 's/[()]/\\&/g')\$"
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "readme-pictures: no window \"$1\"" >&2; exit 1; }
  echo "$id"
}

# Photographs window $1 into docs/$2.
shoot() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool windowraise "$1"
  sleep 0.5
  build/screenshot "docs/$2" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "docs/$2  ${WIDTH} x ${HEIGHT}"
}

# A chat client without a window: joins as $1, then says each further
# argument in turn, and stays until the script ends.
chatter() {
  local name=$1
  shift
  (
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'CON\002%s\004' "$name" >&3
    sleep 1.5
    for line in "$@"; do
      printf 'MSG\002%s\002%s\002&All\004' "$name" "$line" >&3
      sleep 0.7
    done
    cat <&3 >/dev/null
  ) &
  pids+=($!)
}

build/parlomine-server --port "$port" >/dev/null 2>&1 &
pids+=($!)
console=$(window "Parlomine (Server)")
sleep 1  # the console listens once it is shown

build/parlomine-client --port "$port" --name Dana --connect >/dev/null 2>&1 &
pids+=($!)
client_pid=$!
client=$(window "Parlomine Client")
xdotool windowmove "$client" 20 20
sleep 0.5

chatter Ann "Morning all! Is the printer on the second floor working again?" \
  "Great, thanks. Lunch at 12:30?"
sleep 0.3
chatter Ben "It is, I replaced the toner an hour ago."
sleep 0.3
chatter Chloe "12:30 works for me." "Dana, are you bringing the projector for the demo?"
sleep 3.5

# The operator and Dana join in, typing as a user does. The operator ticks
# "Send to All" first (its label lies at 488,464 on the console), then
# clicks into the message box (16,435).
eval "$(xdotool getwindowgeometry --shell "$console")"
xdotool windowfocus --sync "$console"
xdotool mousemove $((X + 520)) $((Y + 472)) && sleep 0.2 && xdotool click 1
sleep 0.3
xdotool mousemove $((X + 200)) $((Y + 458)) && sleep 0.2 && xdotool click 1
sleep 0.3
xdotool type --delay 20 "Welcome to the LAN chat, everyone."
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$client" && xdotool type --delay 20 "I'll bring the projector."
xdotool key Return
sleep 1.5

shoot "$console" console.png
shoot "$client" client.png

# The client again on a dark desktop: Qt takes its palette from GTK's dark
# Adwaita, as on a desktop set to dark.
kill "$client_pid" 2>/dev/null || true
sleep 0.5
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
  build/parlomine-client --port "$port" --name Eve --connect >/dev/null 2>&1 &
pids+=($!)
client=$(window "Parlomine Client")
xdotool windowmove "$client" 20 20
chatter Finn "Evening, Eve. Working late?" "The build is green again, by the way."
sleep 3.5
xdotool windowfocus --sync "$client" && xdotool type --delay 20 "Just finishing the slides."
xdotool key Return
sleep 1.5
shoot "$client" client-dark.png

# The about button (top right of the console, 15 pixels square at 568,6)
# opens the about window and the credits window on top of it.
eval "$(xdotool getwindowgeometry --shell "$console")"
xdotool mousemove $((X + 575)) $((Y + 13)) click 1
about=$(window "About Parlomine")
credits=$(window "About Programmer")
xdotool windowmove "$credits" 1380 60
sleep 0.5
shoot "$about" about.png
shoot "$credits" credits.png

# The gallery: the item list with its icons, then the file mode on the artwork.
build/parlomine-gallery --path resources/art >/dev/null 2>&1 &
pids+=($!)
gallery=$(window "Parlomine Widget Gallery")
xdotool windowmove "$gallery" 20 20
sleep 1
shoot "$gallery" gallery.png
kill -9 "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true

build/parlomine-gallery --mode 3 --path resources/art >/dev/null 2>&1 &
pids+=($!)
gallery=$(window "Parlomine Widget Gallery")
xdotool windowmove "$gallery" 20 20
sleep 1
shoot "$gallery" gallery-files.png
kill -9 "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true

# Qt Designer with the plugin from the build tree, on the tests' form: the
# widget box filtered to the two controls, the list picked, its Sel...
# properties in the property editor.
designer=$(command -v designer || echo /usr/lib/qt6/bin/designer)
# A settings folder of its own: Designer starts in its first-run layout, where
# the clicks below land, and the user's own settings stay untouched.
settings=$(mktemp -d)
trap 'cleanup; rm -rf "$settings"' EXIT
XDG_CONFIG_HOME="$settings" QT_PLUGIN_PATH="$PWD/build/plugins" "$designer" tests/designer/controls.ui \
  >/dev/null 2>&1 &
pids+=($!)
main=$(window "Qt Designer")
sleep 3
xdotool mousemove 110 91 click 1 && xdotool type "Mc"
xdotool mousemove 350 250 click 1
xdotool mousemove 970 298 click 1 && xdotool type "Sel"
sleep 1
shoot "$main" designer.png
