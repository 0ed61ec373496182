# Sourced by the scripts that need a Wayland compositor of their own.
# start_weston [--x11]: starts weston on a private socket and XDG_RUNTIME_DIR
# (0700), headless, or with --x11 in a window on $DISPLAY (input from that X
# server reaches its clients); waits until the desktop is shown and exports
# WAYLAND_DISPLAY, XDG_RUNTIME_DIR and GLPANEL_WINDOW_SYSTEM=wayland.
# stop_weston ends it and removes its folder (safe to call twice).
# weston_scene_graph prints every view weston shows (weston-debug scene-graph).

weston_pid=
weston_dir=

start_weston() {
    local backend=headless-backend.so config i
    [ "${1:-}" = --x11 ] && backend=x11-backend.so
    config=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/support" && pwd)/weston.ini
    weston_dir=$(mktemp -d /tmp/glpanel-weston.XXXXXX)
    # The compositor nests in nothing of the caller's session.
    env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$weston_dir" \
        weston --backend="$backend" --use-pixman --debug --idle-time=0 --socket=wayland-glpanel \
        -c "$config" --width=1024 --height=768 </dev/null >"$weston_dir/weston.log" 2>&1 &
    weston_pid=$!
    export XDG_RUNTIME_DIR=$weston_dir WAYLAND_DISPLAY=wayland-glpanel GLPANEL_WINDOW_SYSTEM=wayland
    unset WAYLAND_SOCKET
    # The shell's background appears in the scene graph once it is painted.
    for ((i = 0; i < 200; i++)); do
        if ! kill -0 "$weston_pid" 2>/dev/null; then
            echo "weston ended during start-up:" >&2
            tail -n 20 "$weston_dir/weston.log" >&2
            weston_pid=
            stop_weston
            return 1
        fi
        if weston_scene_graph 2>/dev/null | grep -q 'background for output'; then
            echo "weston running on $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR (pid $weston_pid)"
            return 0
        fi
        sleep 0.1
    done
    echo "weston did not become ready within 20 s:" >&2
    tail -n 20 "$weston_dir/weston.log" >&2
    stop_weston
    return 1
}

weston_scene_graph() {
    timeout 10 weston-debug scene-graph
}

stop_weston() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
        weston_pid=
    fi
    if [ -n "$weston_dir" ]; then
        rm -rf "$weston_dir"
        weston_dir=
    fi
}
