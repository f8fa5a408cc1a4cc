#!/usr/bin/env bash
# Runs a test program as a user without root's rights, for the cases whose
# outcome depends on it: root may write any file, so a read-only file proves
# nothing to root.
#
#   run_unprivileged.sh PROGRAM [ARGUMENT...]
#
# As root it finds or creates the system user orlavo-test and drops to it.
# The program is copied into a fresh folder under /tmp, so the build folder
# (root's, perhaps closed to others) need not be open to that user, and the
# user gets a private writable folder as HOME and TMPDIR. Run by anyone
# else, it runs the program as it is. Either way the run fails when the
# program skipped a case: a case meant for this run must not pass unrun.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
program=$1
shift

user=orlavo-test
work=$(mktemp -d /tmp/orlavo-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/output.log

if [[ $(id -u) -eq 0 ]]; then
  if ! id -u "$user" >/dev/null 2>&1; then
    # Another run may create it at the same moment.
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" || id -u "$user" >/dev/null
  fi
  chmod 0755 "$work"
  install -m 0555 "$program" "$work/program"
  home=$work/home
  install -d -m 0700 -o "$user" -g "$(id -g "$user")" "$home"
  command=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups
           --inh-caps=-all --no-new-privs
           env HOME="$home" TMPDIR="$home" XDG_RUNTIME_DIR="$home" USER="$user" LOGNAME="$user"
           "$work/program")
  echo "-- running $(basename "$program") as $user (uid $(id -u "$user"))"
else
  command=("$program")
  echo "-- running $(basename "$program") as $(id -un) (uid $(id -u))"
fi

"${command[@]}" "$@" 2>&1 | tee "$log"

# How GoogleTest and Qt Test report a skipped case, and a run of none.
if grep -qE '^\[  SKIPPED \]|^SKIP   :' "$log"; then
  echo "-- a case was skipped in the unprivileged run" >&2
  exit 1
fi
if grep -qE '^\[  PASSED  \] 0 tests|^Totals: 0 passed' "$log"; then
  echo "-- the unprivileged run ran no case" >&2
  exit 1
fi
