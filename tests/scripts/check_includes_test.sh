#!/usr/bin/env bash
# scripts/check-includes on a tiny tree that keeps every rule (it must pass), then on copies
# of it with one fault planted each (each must fail with a line naming the file the fault is
# in and the rule it breaks). Usage: check_includes_test.sh CHECKER
set -u
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tiny tree, a file a line: PATH, then what it includes, separated by spaces. The last
# two are tests the checker's table places higher than their folders.
tree_files='
src/bignum/unl_num.h <cstdint>
src/bignum/ntt/ntt.h "bignum/unl_num.h"
src/bignum/ntt/ntt.cpp "bignum/ntt/ntt.h" <vector>
src/rapid_string/rapid_string.h <string>
src/runtime/window.h <QPointer>
src/runtime/controls/button.h "runtime/window.h" <QPushButton>
src/factorial/engine.h "bignum/unl_num.h" "rapid_string/rapid_string.h"
src/export/save.h "factorial/engine.h" "runtime/window.h"
src/ui/main_window.h "export/save.h" "runtime/window.h"
src/app/start.h "ui/main_window.h"
src/app/resources.cpp <QtGlobal>
src/main.cpp "app/start.h" "runtime/window.h"
tests/support/gui.h "ui/main_window.h" "runtime/controls/button.h" <QTest>
tests/support/oracle.h <gmp.h>
tests/bignum/helper.h "bignum/unl_num.h"
tests/bignum/ntt/ntt_test.cpp "bignum/ntt/ntt.h" "bignum/helper.h" "support/oracle.h"
tests/factorial/engine_test.cpp "factorial/engine.h" "bignum/unl_num.h" "bignum/helper.h" "support/oracle.h"
tests/ui/person.h "ui/main_window.h"
tests/ui/window_test.cpp "support/gui.h" "person.h" "runtime/controls/button.h"
bench/bench_memory.h <sys/resource.h>
bench/bench_number.cpp "bignum/ntt/ntt.h" "bench_memory.h"
bench/bench_window.cpp "ui/main_window.h" "runtime/controls/button.h" <QApplication>
tests/ui/easter_egg_lifetime_probe.cpp "app/start.h"
tests/export/save_test.cpp "ui/main_window.h" "runtime/window.h"
'

write_tree() { # DIR
    local path includes include
    while read -r path includes; do
        [ -n "$path" ] || continue
        mkdir -p "$1/$(dirname "$path")"
        for include in $includes; do echo "#include $include"; done >"$1/$path"
    done <<<"$tree_files"
    printf '%s\n' 'zt_add_bench(bench_number SOURCES bench_number.cpp LIBS zt_bignum)' \
        'zt_add_bench(bench_window' '    SOURCES bench_window.cpp' '    LIBS zt_core)' \
        >"$1/bench/CMakeLists.txt"
}

# One fault a line: NAME FILE RULE INCLUDE. The include is added to FILE (made if missing);
# the run must fail with a line that names FILE (its folder, for the rule of folders) and
# "[RULE]".
planted='
factorial_includes_ui         src/factorial/engine.h          layers    "ui/main_window.h"
bignum_includes_runtime       src/bignum/ntt/ntt.cpp          layers    "runtime/window.h"
qt_in_main                    src/main.cpp                    qt        <QApplication>
main_includes_runtime_control src/main.cpp                    internals "runtime/controls/button.h"
ui_includes_runtime_control   src/ui/main_window.h            internals "runtime/controls/button.h"
factorial_includes_ntt        src/factorial/engine.h          internals "bignum/ntt/ntt.h"
qt_in_bignum                  src/bignum/unl_num.h            qt        <QString>
qt_lowercase_in_rapid_string  src/rapid_string/rapid_string.h qt        <qglobal.h>
qt_in_factorial               src/factorial/engine.h          qt        <QtCore>
qt_in_ui                      src/ui/main_window.h            qt        <QPainter>
qt_in_export                  src/export/save.h               qt        <QFile>
qt_global_elsewhere_in_app    src/app/start.h                 qt        <QtGlobal>
more_qt_in_resources          src/app/resources.cpp           qt        <QWidget>
test_of_factorial_includes_ui tests/factorial/engine_test.cpp tests     "ui/main_window.h"
ui_through_support            tests/support/oracle.h          tests     "ui/main_window.h"
test_includes_higher_tests    tests/factorial/engine_test.cpp tests     "ui/person.h"
only_the_named_probe_is_app   tests/ui/other_probe.cpp        tests     "app/start.h"
test_of_factorial_sees_ntt    tests/factorial/engine_test.cpp internals "bignum/ntt/ntt.h"
qt_in_test_of_bignum          tests/bignum/ntt/ntt_test.cpp   qt        <QTest>
qt_through_test_helper        tests/bignum/helper.h           qt        <QString>
bench_of_bignum_includes_ui   bench/bench_number.cpp          bench     "ui/main_window.h"
qt_in_bench_of_bignum         bench/bench_number.cpp          qt        <QElapsedTimer>
runtime_through_bench_helper  bench/bench_memory.h            bench     "runtime/window.h"
new_folder_in_src             src/plugins/plugin.h            folders   <cstdint>
test_folder_of_no_layer       tests/widgets/widget_test.cpp   folders   <cstdint>
'

passed=0
failed=0
pass() {
    echo "ok   $1"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL $1: $2"
    [ -n "${3-}" ] && sed 's/^/       /' <<<"$3"
    failed=$((failed + 1))
}

write_tree "$work/clean"
if out=$("$checker" "$work/clean" 2>&1); then
    pass clean_tree
else
    fail clean_tree "the tree that keeps every rule was refused" "$out"
fi

while read -r name file rule include; do
    [ -n "$name" ] || continue
    copy=$work/$name
    cp -r "$work/clean" "$copy"
    mkdir -p "$copy/$(dirname "$file")"
    echo "#include $include" >>"$copy/$file"
    if out=$("$checker" "$copy" 2>&1); then
        fail "$name" "passed" "$out"
    elif grep -F "$([ "$rule" = folders ] && dirname "$file" || echo "$file")" <<<"$out" |
        grep -qF "[$rule]"; then
        pass "$name"
    else
        fail "$name" "no line names $file and [$rule]" "$out"
    fi
done <<<"$planted"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
