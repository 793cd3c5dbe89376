# CMake generated Testfile for 
# Source directory: /work/wt/integ
# Build directory: /work/wt/integ/build-san-pre
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[cups_avvio]=] "/work/wt/integ/tools/cupsprova.sh" "start" "/work/wt/integ/build-san-pre/cups-prova")
set_tests_properties([=[cups_avvio]=] PROPERTIES  FIXTURES_SETUP "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;92;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[cups_arresto]=] "/work/wt/integ/tools/cupsprova.sh" "stop" "/work/wt/integ/build-san-pre/cups-prova")
set_tests_properties([=[cups_arresto]=] PROPERTIES  FIXTURES_CLEANUP "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;93;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[impostazioni_run]=] "bash" "/work/wt/integ/tools/tests/impostazioni_test.sh")
set_tests_properties([=[impostazioni_run]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;246;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[run_sh]=] "bash" "/work/wt/integ/tools/tests/run_test.sh")
set_tests_properties([=[run_sh]=] PROPERTIES  SKIP_RETURN_CODE "77" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;249;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[suite_senza_prove]=] "sh" "-c" "/usr/bin/ninja -C '/work/wt/integ/build-san-pre' -t inputs suite > suite.inputs && grep -q KVPORTA suite.inputs && ! grep -E '(^|/)(tests|bench|layout)/|gtest' suite.inputs")
set_tests_properties([=[suite_senza_prove]=] PROPERTIES  WORKING_DIRECTORY "/work/wt/integ/build-san-pre" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;254;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvplatform]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/platform/libkvplatform.a")
set_tests_properties([=[display_symbols_kvplatform]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvshared]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/shared/libkvshared.a")
set_tests_properties([=[display_symbols_kvshared]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvmenu]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/menu/libkvmenu.a")
set_tests_properties([=[display_symbols_kvmenu]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvcover]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/cover/libkvcover.a")
set_tests_properties([=[display_symbols_kvcover]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvagents]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/agents/libkvagents.a")
set_tests_properties([=[display_symbols_kvagents]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvpayees]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/payees/libkvpayees.a")
set_tests_properties([=[display_symbols_kvpayees]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvfeepayees]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/feepayees/libkvfeepayees.a")
set_tests_properties([=[display_symbols_kvfeepayees]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvemploy]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/employee/libkvemploy.a")
set_tests_properties([=[display_symbols_kvemploy]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvselfemployed]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/selfemployed/libkvselfemployed.a")
set_tests_properties([=[display_symbols_kvselfemployed]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvpayments]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/payments/libkvpayments.a")
set_tests_properties([=[display_symbols_kvpayments]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvsummary]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/summary/libkvsummary.a")
set_tests_properties([=[display_symbols_kvsummary]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvsenders]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/senders/libkvsenders.a")
set_tests_properties([=[display_symbols_kvsenders]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvsubmission]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/submission/libkvsubmission.a")
set_tests_properties([=[display_symbols_kvsubmission]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvreload]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/reload/libkvreload.a")
set_tests_properties([=[display_symbols_kvreload]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvprint]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/printing/libkvprint.a")
set_tests_properties([=[display_symbols_kvprint]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvmoduli]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/printing/libkvmoduli.a")
set_tests_properties([=[display_symbols_kvmoduli]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvquadratura]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/balancing/libkvquadratura.a")
set_tests_properties([=[display_symbols_kvquadratura]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvimport]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/import/libkvimport.a")
set_tests_properties([=[display_symbols_kvimport]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvbranches]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/branches/libkvbranches.a")
set_tests_properties([=[display_symbols_kvbranches]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[display_symbols_kvrecovery]=] "/usr/bin/llvm-nm" "-C" "-u" "/work/wt/integ/build-san-pre/recovery/libkvrecovery.a")
set_tests_properties([=[display_symbols_kvrecovery]=] PROPERTIES  FAIL_REGULAR_EXPRESSION "QGuiApplication|QWidget|QScreen|QCursor" _BACKTRACE_TRIPLES "/work/wt/integ/tools/layers.cmake;114;add_test;/work/wt/integ/CMakeLists.txt;269;kv_check_display_symbols;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[layers_check_clean]=] "/usr/bin/cmake" "-G" "Ninja" "-S" "/work/wt/integ/tools/tests/layers" "-B" "/work/wt/integ/build-san-pre/layers/clean" "-DKV_CASE=clean" "-DKV_LAYERS_MODULE=/work/wt/integ/tools/layers.cmake")
set_tests_properties([=[layers_check_clean]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;277;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[layers_check_widgets]=] "/usr/bin/cmake" "-G" "Ninja" "-S" "/work/wt/integ/tools/tests/layers" "-B" "/work/wt/integ/build-san-pre/layers/widgets" "-DKV_CASE=widgets" "-DKV_LAYERS_MODULE=/work/wt/integ/tools/layers.cmake")
set_tests_properties([=[layers_check_widgets]=] PROPERTIES  PASS_REGULAR_EXPRESSION "Print[ 
]+Support:[ 
]+engine[ 
]+->[ 
]+Qt6::Widgets" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;277;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[layers_check_printsupport_private]=] "/usr/bin/cmake" "-G" "Ninja" "-S" "/work/wt/integ/tools/tests/layers" "-B" "/work/wt/integ/build-san-pre/layers/printsupport_private" "-DKV_CASE=printsupport_private" "-DKV_LAYERS_MODULE=/work/wt/integ/tools/layers.cmake")
set_tests_properties([=[layers_check_printsupport_private]=] PROPERTIES  PASS_REGULAR_EXPRESSION "Print[ 
]+Support:[ 
]+engine[ 
]+->[ 
]+Qt6::PrintSupport" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;277;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[layers_check_through_window_library]=] "/usr/bin/cmake" "-G" "Ninja" "-S" "/work/wt/integ/tools/tests/layers" "-B" "/work/wt/integ/build-san-pre/layers/through_window_library" "-DKV_CASE=through_window_library" "-DKV_LAYERS_MODULE=/work/wt/integ/tools/layers.cmake")
set_tests_properties([=[layers_check_through_window_library]=] PROPERTIES  PASS_REGULAR_EXPRESSION "Print[ 
]+Support:[ 
]+tool[ 
]+->[ 
]+engineui[ 
]+->[ 
]+Qt6::Widgets" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;277;add_test;/work/wt/integ/CMakeLists.txt;0;")
add_test([=[layers_check_partly_in_ui]=] "/usr/bin/cmake" "-G" "Ninja" "-S" "/work/wt/integ/tools/tests/layers" "-B" "/work/wt/integ/build-san-pre/layers/partly_in_ui" "-DKV_CASE=partly_in_ui" "-DKV_LAYERS_MODULE=/work/wt/integ/tools/layers.cmake")
set_tests_properties([=[layers_check_partly_in_ui]=] PROPERTIES  PASS_REGULAR_EXPRESSION "Print[ 
]+Support:[ 
]+mixed[ 
]+->[ 
]+Qt6::Widgets" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;277;add_test;/work/wt/integ/CMakeLists.txt;0;")
subdirs("platform")
subdirs("shared")
subdirs("template")
subdirs("menu")
subdirs("cover")
subdirs("agents")
subdirs("payees")
subdirs("feepayees")
subdirs("employee")
subdirs("selfemployed")
subdirs("payments")
subdirs("summary")
subdirs("senders")
subdirs("submission")
subdirs("reload")
subdirs("printing")
subdirs("balancing")
subdirs("import")
subdirs("branches")
subdirs("recovery")
subdirs("scritture")
