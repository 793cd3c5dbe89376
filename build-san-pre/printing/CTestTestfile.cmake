# CMake generated Testfile for 
# Source directory: /work/wt/integ/printing
# Build directory: /work/wt/integ/build-san-pre/printing
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[printing_tests.0]=] "/work/wt/integ/build-san-pre/printing/printing_tests")
set_tests_properties([=[printing_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;27;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_tests.1]=] "/work/wt/integ/build-san-pre/printing/printing_tests")
set_tests_properties([=[printing_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;27;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_tests.2]=] "/work/wt/integ/build-san-pre/printing/printing_tests")
set_tests_properties([=[printing_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;27;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_tests.3]=] "/work/wt/integ/build-san-pre/printing/printing_tests")
set_tests_properties([=[printing_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;27;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_ui_tests.0]=] "/work/wt/integ/build-san-pre/printing/printing_ui_tests")
set_tests_properties([=[printing_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;30;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_ui_tests.1]=] "/work/wt/integ/build-san-pre/printing/printing_ui_tests")
set_tests_properties([=[printing_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;30;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_ui_tests.2]=] "/work/wt/integ/build-san-pre/printing/printing_ui_tests")
set_tests_properties([=[printing_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;30;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_ui_tests.3]=] "/work/wt/integ/build-san-pre/printing/printing_ui_tests")
set_tests_properties([=[printing_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;30;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_process_tests.0]=] "/work/wt/integ/build-san-pre/printing/printing_process_tests")
set_tests_properties([=[printing_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;39;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_process_tests.1]=] "/work/wt/integ/build-san-pre/printing/printing_process_tests")
set_tests_properties([=[printing_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;39;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_process_tests.2]=] "/work/wt/integ/build-san-pre/printing/printing_process_tests")
set_tests_properties([=[printing_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;39;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_process_tests.3]=] "/work/wt/integ/build-san-pre/printing/printing_process_tests")
set_tests_properties([=[printing_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;39;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_cups_tests.0]=] "/work/wt/integ/build-san-pre/printing/printing_cups_tests")
set_tests_properties([=[printing_cups_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=0;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;61;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
add_test([=[printing_cups_tests.1]=] "/work/wt/integ/build-san-pre/printing/printing_cups_tests")
set_tests_properties([=[printing_cups_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=1;CUPS_SERVER=/work/wt/integ/build-san-pre/cups-prova/cups.sock;KV770_CODA_CUPS=/work/wt/integ/build-san-pre/cups-prova" FIXTURES_REQUIRED "cups_prova" RESOURCE_LOCK "cups_prova" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/printing/CMakeLists.txt;61;kv_add_test;/work/wt/integ/printing/CMakeLists.txt;0;")
