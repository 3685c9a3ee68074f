#!/bin/sh
# Installs the build into a fresh prefix and uses it as others would:
#   check-installed-tree.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR LIBDIR FULL_LIBDIR FLAGS
# LIBDIR is the install's lib folder relative to the prefix, FULL_LIBDIR the
# one the build was configured for; FLAGS (sanitizer options) go to the
# downstream build so that it links like the installed library does.
set -eu

cmake=$1
build=$2
source=$3
work=$4
libdir=$5
configured_libdir=$6
flags=$7

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install"

echo "--- installed files"
for file in "$libdir/libTSSDK.so" include/tssdk/TSSDK.h include/tssdk/TSSDK_Sim.h \
    "$libdir/cmake/TSSDK/TSSDKConfig.cmake" "$libdir/cmake/TSSDK/TSSDKConfigVersion.cmake" \
    "$libdir/pkgconfig/tssdk.pc" "$libdir/camera-plugins/libCameraTarsier.so" bin/camhost \
    share/man/man1/camhost.1 share/bash-completion/completions/camhost \
    share/doc/CameraTarsier/README.md share/doc/CameraTarsier/simulator.md; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
library=$prefix/$libdir/libTSSDK.so
soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libTSSDK.so.0 ] || fail "libTSSDK's SONAME is '$soname', not libTSSDK.so.0"
[ -e "$prefix/$libdir/$soname" ] || fail "no $soname installed"

echo "--- exported symbols"
foreign=$(nm -D --defined-only "$library" | awk '{ print $NF }' | grep -v '^TSR_' || true)
[ -z "$foreign" ] || fail "libTSSDK exports more than TSR_ symbols:
$foreign"
nm -D --defined-only "$library" | grep -q ' TSR_EnumDevices$' || fail "TSR_EnumDevices not exported"

# Builds examples/downstream against the prefix and runs it on the simulator.
downstream() {
    name=$1
    shift
    "$cmake" -S "$source/examples/downstream" -B "$work/$name" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" "$@" \
        >"$work/$name.log" 2>&1 || fail "configuring the downstream project ($name): $(cat "$work/$name.log")"
    "$cmake" --build "$work/$name" >>"$work/$name.log" 2>&1 ||
        fail "building the downstream project ($name): $(cat "$work/$name.log")"
    "$work/$name/tssdk-first-frames" || fail "the downstream program ($name) did not get its frames"
}

echo "--- downstream project, find_package(TSSDK CONFIG)"
downstream with-cmake-package -DCMAKE_PREFIX_PATH="$prefix"
grep -q "^TSSDK_DIR:PATH=$prefix/" "$work/with-cmake-package/CMakeCache.txt" ||
    fail "the downstream project found a TSSDK package outside $prefix"

echo "--- downstream project, pkg-config"
[ "$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --modversion tssdk)" = "$(
    sed -n 's/^Version: //p' "$prefix/$libdir/pkgconfig/tssdk.pc")" ] || fail "pkg-config --modversion tssdk"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig downstream with-pkg-config -DTSSDK_WITH_PKGCONFIG=ON

# The installed camhost loads a copy of the installed plugin from a host's
# plugins folder, with libTSSDK where the host keeps its libraries.
load_copied_plugin() {
    host=$work/$1
    camhost "$host/plugins/libCameraTarsier.so" grab -n 2 -o "$work/$1.png"
}
camhost() {
    "$prefix/bin/camhost" --plugin "$@"
}
copy_library() {
    mkdir -p "$1"
    cp -P "$prefix/$libdir"/libTSSDK.so* "$1/"
}
for layout in host-lib beside-plugin alone; do
    mkdir -p "$work/$layout/plugins"
    cp "$prefix/$libdir/camera-plugins/libCameraTarsier.so" "$work/$layout/plugins/"
done
copy_library "$work/host-lib/lib"
copy_library "$work/beside-plugin/plugins"

echo "--- plugin in a host's plugins/ folder, libTSSDK in the host's lib/"
load_copied_plugin host-lib || fail "the plugin copied into host-lib/plugins did not load or grab"
echo "--- plugin and libTSSDK in the same folder"
load_copied_plugin beside-plugin || fail "the plugin copied beside libTSSDK did not load or grab"
# Without a libTSSDK in reach the copy must not load, or the two loads above
# prove nothing. An SDK installed where this build was configured to go is in
# reach by design, and then there is nothing to show.
if [ ! -e "$configured_libdir/$soname" ]; then
    echo "--- plugin with no libTSSDK in reach"
    if load_copied_plugin alone 2>"$work/alone.log"; then
        fail "the plugin loaded with no libTSSDK in reach"
    fi
fi

echo "--- man page"
commands=$("$prefix/bin/camhost" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
page=$prefix/share/man/man1/camhost.1
for command in $commands; do
    grep -q "^\.SS $command\$" "$page" || fail "the man page has no section for '$command'"
done
if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
fi

echo "--- bash completion"
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _camhost; echo "${COMPREPLY[*]}"' \
        complete "$prefix/share/bash-completion/completions/camhost" "$prefix/bin/camhost" "$@"
}
[ "$(complete_words "")" = "$(printf '%s' "$commands" | tr '\n' ' ')" ] || fail "completing a command gives '$(complete_words "")'"
[ "$(complete_words gr)" = grab ] || fail "completing 'gr' gives '$(complete_words gr)'"
[ "$(complete_words grab --fr)" = --frames ] || fail "completing 'grab --fr' gives '$(complete_words grab --fr)'"
[ "$(complete_words set expo)" = exposure= ] || fail "completing 'set expo' gives '$(complete_words set expo)'"
[ "$(complete_words --plugin "$work/host-lib/plu")" = "$work/host-lib/plugins" ] ||
    fail "completing --plugin's path gives '$(complete_words --plugin "$work/host-lib/plu")'"

echo "installed tree: every check passed"
