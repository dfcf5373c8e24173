#!/usr/bin/env bash
# Runs トモリエ with the Orca screen reader listening, on a private X display and a private D-Bus session,
# and records what Orca would speak. No sound card or speech synthesizer is needed: Orca's debug log
# notes every utterance ("SPEECH OUTPUT") whether or not a synthesizer takes it.
#
#   scripts/orca-session.sh BUILD-DIR OUT-DIR DRIVER [SET-UP]
#
# DRIVER is a bash file sourced once the menu is up. It drives the program with these helpers:
#   key KEY...      xdotool key names (Tab, Down, space, Return, ctrl+Home ...), one after another
#   typetext TEXT       types ASCII text
#   keyto KEY TEXT  presses KEY until Orca has said TEXT (at most 40 times)
#   step TITLE      starts a new step in the transcript
#   shot NAME       screenshot OUT-DIR/NAME.png
#   pause [SECONDS] lets Orca catch up (default 3)
#   analysed N      waits until the background analysis has stored the faces of N photos
#   refocus TITLE   gives the keyboard back to the window of that title (after a message box)
# OUT-DIR receives orca.log (Orca's full debug log), speech.txt (what Orca spoke, step by step),
# app.log (the program's own output) and the screenshots. DISPLAY defaults to :94 (started when not
# running). Each session works on a new album, OUT-DIR/album, with the rows of tests/orca/album.sql;
# SET-UP, a script given the album folder, adds what a driver needs beyond them before the program starts.
# The driver finds the album folder in $album.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    shift
    build=$1 album=$2 out=$3 driver=$4
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    # Orca without its first-run set-up; key echo and character echo are Orca's defaults.
    prefs="$out/orca-prefs"
    mkdir -p "$prefs"
    # No speech server: a speech-dispatcher without a sound card hangs Orca at its first utterance,
    # and the log is all that is wanted.
    SPEECHD_ADDRESS="unix_socket:$out/no-speech.sock" SPEECHD_CMD=/bin/false \
        orca --replace -u "$prefs" --debug-file "$out/orca.log" >"$out/orca.out" 2>&1 &
    orca=$!
    sleep 4
    (cd "$album" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb \
        exec "$build/src/app/tomorie") >"$out/app.log" 2>&1 &
    app=$!
    window=$(xdotool search --sync --onlyvisible --name 'トモリエ' | head -n 1)
    sleep 2
    # No window manager here: the menu gets the keyboard focus from us.
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 1

    seen=0
    flush() {
        local lines
        lines=$(grep -c "SPEECH OUTPUT" "$out/orca.log" || true)
        if [ "$lines" -gt "$seen" ]; then
            grep "SPEECH OUTPUT" "$out/orca.log" | tail -n +$((seen + 1)) |
                sed -e "s/^.*SPEECH OUTPUT: /    /" -e "s/ voice=.*$//" >>"$out/speech.txt"
        fi
        seen=$lines
    }
    pause() { sleep "${1:-3}"; }
    step() {
        pause
        flush
        printf '== %s\n' "$*" >>"$out/speech.txt"
    }
    key() {
        local k
        for k in "$@"; do
            xdotool key --clearmodifiers "$k"
            sleep 0.6
        done
    }
    typetext() { xdotool type --delay 300 "$1"; }
    # Orca logs what it says of a new focus only after a later key it echoes: Shifts, which move
    # nothing, bring it out (at most four seconds).
    said() {
        for _ in 1 2 3 4; do
            key shift
            sleep 1
            grep "SPEECH OUTPUT" "$out/orca.log" | tail -n +$(($1 + 1)) | grep -qF -- "$2" && return 0
        done
        return 1
    }
    # Presses KEY (Tab, shift+Tab, Down...) until Orca has said TEXT, at most 40 times: a driver reaches
    # a control by what it is called, not by counting keys that differ as the screen fills.
    keyto() {
        local k=$1 text=$2 from
        for _ in $(seq 1 40); do
            from=$(grep -c "SPEECH OUTPUT" "$out/orca.log" || true)
            key "$k"
            sleep 1
            said "$from" "$text" && return 0
        done
        printf '    (not reached: %s)\n' "$text" >>"$out/speech.txt"
    }
    # With no window manager, closing a message box leaves no window with the keyboard; a person's
    # desktop gives it back to the window below.
    refocus() {
        local w
        w=$(xdotool search --onlyvisible --name "$1" | tail -n 1)
        xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
        sleep 1
    }
    shot() { import -window root "$out/$1.png"; }
    # Waits (at most 90 s) until the background analysis has stored the faces of N photos.
    analysed() {
        local n
        for _ in $(seq 1 90); do
            n=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(
                "SELECT COUNT(DISTINCT kao_syaid) FROM 顔DB WHERE kao_baid = 3").fetchone()[0])' \
                "$album/zel.qmd" 2>/dev/null || echo 0)
            [ "$n" -ge "$1" ] && break
            sleep 1
        done
    }
    : >"$out/speech.txt"
    flush
    step "start"
    shot start
    # shellcheck source=/dev/null
    source "$driver"
    step "end"
    kill "$app" 2>/dev/null || true
    sleep 1
    kill "$orca" "$launcher" 2>/dev/null || true
    sleep 1
    kill -9 "$orca" 2>/dev/null || true
    exit 0
fi

build=$(realpath "$1")
out=$2
driver=$(realpath "$3")
setup=${4:+$(realpath "$4")}
export DISPLAY=${DISPLAY:-:94}
mkdir -p "$out"
out=$(realpath "$out")
rm -rf "$out/orca.log" "$out/speech.txt" "$out/album"
album="$out/album"
if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1366x768x24 >/dev/null 2>&1 &
    sleep 2
fi
"$build/tools/tomorie-newalbum" "$album" >/dev/null
# The persons, groups, whats and photos the drivers count on.
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.executescript(open(sys.argv[2]).read()); c.commit()' \
    "$album/zel.qmd" "$(dirname "$0")/../tests/orca/album.sql"
if [ -n "$setup" ]; then
    bash "$setup" "$album"
fi
export NO_AT_BRIDGE=0 GTK_MODULES=
dbus-run-session -- "$0" --inside "$build" "$album" "$out" "$driver"
cat "$out/speech.txt"
