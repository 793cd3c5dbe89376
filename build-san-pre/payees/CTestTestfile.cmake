# CMake generated Testfile for 
# Source directory: /work/wt/integ/payees
# Build directory: /work/wt/integ/build-san-pre/payees
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[payees_tests.0]=] "/work/wt/integ/build-san-pre/payees/payees_tests")
set_tests_properties([=[payees_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;7;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_tests.1]=] "/work/wt/integ/build-san-pre/payees/payees_tests")
set_tests_properties([=[payees_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;7;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_tests.2]=] "/work/wt/integ/build-san-pre/payees/payees_tests")
set_tests_properties([=[payees_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;7;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_tests.3]=] "/work/wt/integ/build-san-pre/payees/payees_tests")
set_tests_properties([=[payees_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;7;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_atomicity_tests.0]=] "/work/wt/integ/build-san-pre/payees/payees_atomicity_tests")
set_tests_properties([=[payees_atomicity_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=1;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;12;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_ui_tests.0]=] "/work/wt/integ/build-san-pre/payees/payees_ui_tests")
set_tests_properties([=[payees_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;21;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_ui_tests.1]=] "/work/wt/integ/build-san-pre/payees/payees_ui_tests")
set_tests_properties([=[payees_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;21;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_ui_tests.2]=] "/work/wt/integ/build-san-pre/payees/payees_ui_tests")
set_tests_properties([=[payees_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;21;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_ui_tests.3]=] "/work/wt/integ/build-san-pre/payees/payees_ui_tests")
set_tests_properties([=[payees_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;21;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
add_test([=[payees_process_tests.0]=] "/work/wt/integ/build-san-pre/payees/payees_process_tests")
set_tests_properties([=[payees_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=1;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/payees/CMakeLists.txt;24;kv_add_test;/work/wt/integ/payees/CMakeLists.txt;0;")
