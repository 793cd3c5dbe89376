# CMake generated Testfile for 
# Source directory: /work/wt/integ/import
# Build directory: /work/wt/integ/build-san-pre/import
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[import_tests.0]=] "/work/wt/integ/build-san-pre/import/import_tests")
set_tests_properties([=[import_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;10;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_tests.1]=] "/work/wt/integ/build-san-pre/import/import_tests")
set_tests_properties([=[import_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;10;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_tests.2]=] "/work/wt/integ/build-san-pre/import/import_tests")
set_tests_properties([=[import_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;10;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_tests.3]=] "/work/wt/integ/build-san-pre/import/import_tests")
set_tests_properties([=[import_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;10;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_ui_tests.0]=] "/work/wt/integ/build-san-pre/import/import_ui_tests")
set_tests_properties([=[import_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;19;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_ui_tests.1]=] "/work/wt/integ/build-san-pre/import/import_ui_tests")
set_tests_properties([=[import_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;19;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_ui_tests.2]=] "/work/wt/integ/build-san-pre/import/import_ui_tests")
set_tests_properties([=[import_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;19;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_ui_tests.3]=] "/work/wt/integ/build-san-pre/import/import_ui_tests")
set_tests_properties([=[import_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;19;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_process_tests.0]=] "/work/wt/integ/build-san-pre/import/import_process_tests")
set_tests_properties([=[import_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;22;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[import_process_tests.1]=] "/work/wt/integ/build-san-pre/import/import_process_tests")
set_tests_properties([=[import_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/import/CMakeLists.txt;22;kv_add_test;/work/wt/integ/import/CMakeLists.txt;0;")
add_test([=[fuzz_import_replay]=] "/work/wt/integ/build-san-pre/import/fuzz_import_replay" "/work/wt/integ/import/fuzz/semi" "/work/wt/integ/import/fuzz/danneggiati")
set_tests_properties([=[fuzz_import_replay]=] PROPERTIES  _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;190;add_test;/work/wt/integ/import/CMakeLists.txt;28;kv_add_fuzz;/work/wt/integ/import/CMakeLists.txt;0;")
