# The checks the cvpack test scripts share: sourced after `set -u` with the script's
# arguments and a name for its work directory.
#
#   . "$(dirname "$0")/checks.sh" NAME "$@"
#
# Sets CVPACK (the absolute path of the cvpack under test) and work (a fresh directory,
# removed at exit, which is then the current directory).  `finish TEXT` ends the script:
# exit 1 with the number of failed checks, or "TEXT: all checks passed".

if [ $# -ne 2 ] || [ ! -x "$2" ]; then
  echo "usage: $0 PATH/TO/cvpack" >&2
  exit 2
fi
CVPACK=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/cvpack-$1.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run WANT_STATUS DESCRIPTION COMMAND...: runs the command with stdout in out.txt and
# stderr in err.txt and checks its exit status.
run() {
  local want=$1 what=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" -ne "$want" ]; then
    fail "$what: exit status $got, expected $want"
    sed 's/^/  stderr: /' err.txt >&2
    sed 's/^/  stdout: /' out.txt >&2
  fi
}

expect_err() {  # TEXT DESCRIPTION: stderr of the last run mentions TEXT
  grep -qF -- "$1" err.txt || fail "$2: stderr lacks '$1': $(cat err.txt)"
}
expect_same() {  # FILE1 FILE2 DESCRIPTION
  cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"
}
size() { stat -c %s "$1"; }

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}
