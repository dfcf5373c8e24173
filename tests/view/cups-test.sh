#!/usr/bin/env bash
# Runs a command (the real-printing test program) against a private CUPS scheduler with PDF printers,
# then stops the scheduler. Nothing of the machine's own CUPS is used or changed:
#  - cupsd runs from its own ServerRoot in a temporary folder and listens only on a socket there;
#    clients find it through CUPS_SERVER.
#  - cups-pdf reads its settings from the fixed path /etc/cups/cups-pdf.conf. cupsd therefore runs in
#    a private mount namespace (unshare) where our own cups-pdf.conf is bind-mounted over that path,
#    sending the PDFs, its spool and its log into the temporary folder. Outside the namespace the
#    system file is untouched.
#    Where no mount namespace can be made (no CAP_SYS_ADMIN, as in an unprivileged container),
#    cups-pdf's own way of running several instances is used instead: the device URI
#    cups-pdf:/NAME makes it read /etc/cups/cups-pdf-NAME.conf, a file of a name nobody else uses,
#    written for this run only and removed afterwards (TOMORIE_CUPS_NO_NAMESPACE=1 forces this).
#  - This needs root: cupsd runs backends that are not world-executable (cups-pdf is 0700) as root. Filters run as the user lp, so the folders they
#    use are opened to the group lp.
#  - Where AppArmor enforces the cupsd profile (it only allows the system paths), cupsd is started
#    unconfined with aa-exec.
# The command gets CUPS_SERVER and TOMORIE_CUPS_DIR (PDFs under pdf/, the page log under log/);
# printers: tomorie-pdf and tomorie-gone (a second one the test may delete).
# Usage: cups-test.sh COMMAND [ARGS...]
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "cups-test.sh: the private CUPS scheduler needs root (backends run as root, mount namespace)" >&2
    exit 1
fi
for tool in cupsd lpadmin lpstat unshare; do
    command -v "$tool" >/dev/null || { echo "cups-test.sh: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
done
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
for f in "$ppd" /usr/lib/cups/backend/cups-pdf /etc/cups/cups-pdf.conf; do
    [ -e "$f" ] || { echo "cups-test.sh: $f is missing (printer-driver-cups-pdf)" >&2; exit 1; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/tomorie-cups.XXXXXX")
cupsd_pid=""
instance_conf=""
cleanup() {
    [ -z "$instance_conf" ] || rm -f "$instance_conf"
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    if [ "${KEEP_CUPS_DIR:-}" = 1 ]; then
        echo "cups-test.sh: kept $dir" >&2
    else
        rm -rf "$dir"
    fi
}
trap cleanup EXIT

chmod 755 "$dir"
mkdir -p "$dir"/{spool,tmp,cache,run,log,pdf,pdf-spool}
chgrp lp "$dir/tmp" "$dir/pdf-spool"
chmod 1770 "$dir/tmp" "$dir/pdf-spool"

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/run
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
CONF
cat >"$dir/cups-pdf.conf" <<CONF
Out $dir/pdf
Spool $dir/pdf-spool
Log $dir/log
LogType 3
CONF

confine=()
if [ -r /sys/kernel/security/apparmor/profiles ] &&
    grep -q "cupsd (enforce)" /sys/kernel/security/apparmor/profiles; then
    command -v aa-exec >/dev/null || { echo "cups-test.sh: AppArmor confines cupsd and aa-exec is missing" >&2; exit 1; }
    confine=(aa-exec -p unconfined --)
fi

if [ "${TOMORIE_CUPS_NO_NAMESPACE:-}" != 1 ] && unshare --mount --propagation private -- true 2>/dev/null; then
    uri=cups-pdf:/
    "${confine[@]}" unshare --mount --propagation private -- sh -c \
        'mount --bind "$1/cups-pdf.conf" /etc/cups/cups-pdf.conf && exec cupsd -f -c "$1/cupsd.conf" -s "$1/cups-files.conf"' \
        cupsd-private "$dir" >"$dir/log/cupsd.out" 2>&1 &
else
    instance="tomorie-test-$(basename "$dir" | tr -cd 'A-Za-z0-9')"
    instance_conf="/etc/cups/cups-pdf-$instance.conf"
    cp "$dir/cups-pdf.conf" "$instance_conf"
    uri="cups-pdf:/$instance"
    echo "cups-test.sh: no mount namespace; cups-pdf reads $instance_conf for this run" >&2
    "${confine[@]}" cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
fi
cupsd_pid=$!

export CUPS_SERVER="$dir/cups.sock"
export TOMORIE_CUPS_DIR="$dir"
for _ in $(seq 150); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.2
done
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "cups-test.sh: the private cupsd did not start" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    exit 1
fi
for printer in tomorie-pdf tomorie-gone; do
    # lpadmin warns that PPD drivers are deprecated; cups-pdf has no other form in this CUPS.
    lpadmin -p "$printer" -E -v "$uri" -P "$ppd" 2>/dev/null
done
lpadmin -d tomorie-pdf

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- private cupsd error_log ---" >&2
    grep -E "^[EW] " "$dir/log/error_log" >&2 || true
fi
exit "$status"
