#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks use,
# and nothing else: a package joins the list with the code that needs it.
# Idempotent: when everything is present it only runs dpkg-query and exits.
set -euo pipefail

packages=(
  # build (clang and its runtime for the fuzz preset; lld, the presets'
  # linker; Qt's CMake files run pkg-config)
  cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  # Qt and the libraries the modules use
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev fonts-dejavu-core
  # the script editor's text control
  libqscintilla2-qt6-dev
  # the manual pages, made from each program's --help at build time
  help2man
  libqt6sql6-ibase libqt6sql6-sqlite libcurl4-openssl-dev libldap-dev
  # the servers the tests start: the session bus, the serial line's pty
  # pair, slapd, the FTP server, Firebird (and its isql-fb)
  dbus socat slapd python3-pyftpdlib firebird3.0-server firebird3.0-utils
  # ssh.prt's libssh, and the sshd, ssh-keygen and ssh-agent its tests start
  libssh-dev openssh-server openssh-client
  # the HTTP remote control's server and the client of its tests
  # (cpp-httplib), and the browser its page test drives over DevTools
  libcpp-httplib-dev chromium python3-websocket
  # what the benchmarks run beside our code
  lua5.4 expect python3-pexpect
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Firebird asks for the SYSDBA password at install time. Nothing of ours uses
# that account (the tests run servers of their own), so it gets a random one,
# of letters and digits only: the package's install script puts it into a sed
# expression, where a "/" from base64 broke the install about one time in three.
sysdba=$(head -c 64 /dev/urandom | od -An -tx1 | tr -d ' \n' | head -c 24)
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password $sysdba" | $sudo debconf-set-selections
echo "firebird3.0-server shared/firebird/enabled boolean false" | $sudo debconf-set-selections
# slapd would otherwise build a default database of its own at install time.
echo "slapd slapd/no_configuration boolean true" | $sudo debconf-set-selections
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
