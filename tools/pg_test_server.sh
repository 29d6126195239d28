#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server: initdb and pg_ctl in a
# temporary folder, as an unprivileged user (nobody when run as root), on a
# free port of 127.0.0.1 with its socket in that folder. The command sees
#   QUORVANE_TEST_PG=postgresql://quorvane@127.0.0.1:PORT/postgres
# (a superuser that may create and drop the tests' own databases). The server
# is stopped and the folder removed when the command ends, also on failure.
#
#   tools/pg_test_server.sh ctest --test-dir build -R storage
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "pg_test_server: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

dir=$(mktemp -d /tmp/quorvane-pg.XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  as=(runuser -u nobody --)
fi

stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT INT TERM

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as[@]}" "$bin/initdb" -D "$dir/data" -U quorvane --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
  || { cat "$dir/initdb.log" >&2; exit 1; }
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=50" start >/dev/null \
  || { cat "$dir/server.log" >&2; exit 1; }

export QUORVANE_TEST_PG="postgresql://quorvane@127.0.0.1:$port/postgres"
echo "pg_test_server: PostgreSQL on 127.0.0.1:$port" >&2
status=0
"$@" || status=$?
exit $status
