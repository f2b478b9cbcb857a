# Wine session for the win64 tests. Source this file, then:
#   wine_env             exports the environment (prefix, locale, overrides, PATH)
#   wine_start_xvfb      starts a private Xvfb on a free display :90..:99, exports DISPLAY
#   wine_prepare_prefix  creates the prefix once (wineboot -i, virtual desktop, fonts)
#   wine_start_server    starts a persistent wineserver and warms it up
#   wine_stop            stops this prefix's wineserver and our Xvfb, restores LC_ALL
#                        (safe to call twice)
#   wine_stop_on_exit    arranges for wine_stop when the calling script ends or is stopped
#   wine_session         all of the above for one script: environment, display, prefix,
#                        server, and wine_stop at its end
# Set CORVANE_WINEPREFIX to use another prefix (default: build/win64/wineprefix).
# Daemons started here get their output sent to files: never start them inside $(...)
# or a pipe, whose reader would wait for them.

_wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WINE_XVFB_PID=""

wine_env() {
  export WINEPREFIX=${CORVANE_WINEPREFIX:-$_wine_root/build/win64/wineprefix}
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
  # Wine takes its locale from LC_ALL only. The host may lack that locale: keep bash
  # quiet about it here, and restore the old value in wine_stop.
  if [ -z "${_wine_saved_lc_all+set}" ]; then
    _wine_saved_lc_all=${LC_ALL-__unset__}
  fi
  export LC_ALL=en_US.UTF-8 2>/dev/null
  case ":$PATH:" in
    *:/usr/lib/wine:*) ;;
    *) export PATH=/usr/lib/wine:$PATH ;;
  esac
  WINE_LOG_DIR=$(dirname "$WINEPREFIX")
  mkdir -p "$WINE_LOG_DIR"
}

wine_start_xvfb() {
  local n pid i
  for n in $(seq 90 99); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
      continue
    fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$WINE_LOG_DIR/xvfb.log" 2>&1 &
    pid=$!
    for i in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2>/dev/null; then
      WINE_XVFB_PID=$pid
      export DISPLAY=":$n"
      return 0
    fi
    # Lost a race for this display (or Xvfb failed): clean up and try the next one.
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  echo "wine: no free X display in :90..:99 (see $WINE_LOG_DIR/xvfb.log)" >&2
  return 1
}

wine_prepare_prefix() {
  local stamp=$WINEPREFIX/.corvane-ready
  [ -f "$stamp" ] && return 0
  rm -rf "$WINEPREFIX"
  {
    wine64 wineboot -i &&
      wineserver -w &&
      wine64 reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Corv /f &&
      wine64 reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Corv /d 1024x768 /f &&
      wineserver -w
  } </dev/null >"$WINE_LOG_DIR/wineprefix.log" 2>&1 || {
    echo "wine: creating $WINEPREFIX failed (see $WINE_LOG_DIR/wineprefix.log)" >&2
    return 1
  }
  if compgen -G "/usr/share/wine/fonts/*.ttf" >/dev/null; then
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  touch "$stamp"
}

wine_start_server() {
  wineserver -p </dev/null >>"$WINE_LOG_DIR/wineserver.log" 2>&1 || return 1
  # Start Wine's background services now, so that they do not inherit ctest's pipes.
  wine64 cmd /c exit </dev/null >/dev/null 2>&1
}

wine_stop() {
  # Only ever this prefix's server (a wineserver of another prefix is left alone).
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  if [ -n "$WINE_XVFB_PID" ]; then
    kill "$WINE_XVFB_PID" 2>/dev/null || true
    wait "$WINE_XVFB_PID" 2>/dev/null || true
    WINE_XVFB_PID=""
  fi
  if [ -n "${_wine_saved_lc_all+set}" ]; then
    if [ "$_wine_saved_lc_all" = __unset__ ]; then
      unset LC_ALL 2>/dev/null
    else
      export LC_ALL="$_wine_saved_lc_all" 2>/dev/null
    fi
    unset _wine_saved_lc_all
  fi
}

wine_stop_on_exit() {
  trap wine_stop EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

wine_session() {
  wine_stop_on_exit
  wine_env
  wine_start_xvfb || return 1
  wine_prepare_prefix || return 1
  wine_start_server || return 1
}
