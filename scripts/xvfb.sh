# Sourced by the scripts that need an X server of their own.
# start_xvfb: starts Xvfb on a free display, waits until it accepts
# connections and exports DISPLAY; stop_xvfb ends it (safe to call twice).

xvfb_pid=

start_xvfb() {
    local number ready fifo
    fifo=$(mktemp -u /tmp/xvfb-ready.XXXXXX)
    # Start well above the numbers people pick by hand; -displayfd reports
    # readiness, and a number taken meanwhile just makes us try the next.
    for ((number = 100 + RANDOM % 100; number < 400; number++)); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        mkfifo "$fifo"
        Xvfb ":$number" -screen 0 1280x1024x24 -noreset -dpi 96 -nolisten tcp -displayfd 3 \
            3>"$fifo" </dev/null >/dev/null 2>"$fifo.log" &
        xvfb_pid=$!
        ready=
        read -r -t 20 ready <"$fifo" || true
        rm -f "$fifo"
        if [ -n "$ready" ]; then
            export DISPLAY=":$ready"
            # A desktop's compositor would take the programs' windows from
            # this server (Wayland is chosen where WAYLAND_DISPLAY answers);
            # the Wayland suites start weston servers of their own.
            unset WAYLAND_DISPLAY
            rm -f "$fifo.log"
            echo "Xvfb running on $DISPLAY (pid $xvfb_pid)"
            return 0
        fi
        if kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb :$number did not become ready within 20 s:" >&2
            cat "$fifo.log" >&2
            stop_xvfb
            rm -f "$fifo.log"
            return 1
        fi
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    done
    rm -f "$fifo.log"
    echo "no free display number for Xvfb" >&2
    return 1
}

stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
