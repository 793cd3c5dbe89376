# CMake generated Testfile for 
# Source directory: /work/wt/integ/branches
# Build directory: /work/wt/integ/build-san-pre/branches
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[branches_tests.0]=] "/work/wt/integ/build-san-pre/branches/branches_tests")
set_tests_properties([=[branches_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;11;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_tests.1]=] "/work/wt/integ/build-san-pre/branches/branches_tests")
set_tests_properties([=[branches_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;11;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_tests.2]=] "/work/wt/integ/build-san-pre/branches/branches_tests")
set_tests_properties([=[branches_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;11;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_tests.3]=] "/work/wt/integ/build-san-pre/branches/branches_tests")
set_tests_properties([=[branches_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;11;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_ui_tests.0]=] "/work/wt/integ/build-san-pre/branches/branches_ui_tests")
set_tests_properties([=[branches_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;12;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_ui_tests.1]=] "/work/wt/integ/build-san-pre/branches/branches_ui_tests")
set_tests_properties([=[branches_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;12;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_ui_tests.2]=] "/work/wt/integ/build-san-pre/branches/branches_ui_tests")
set_tests_properties([=[branches_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;12;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_ui_tests.3]=] "/work/wt/integ/build-san-pre/branches/branches_ui_tests")
set_tests_properties([=[branches_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;12;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_process_tests.0]=] "/work/wt/integ/build-san-pre/branches/branches_process_tests")
set_tests_properties([=[branches_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=3;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;15;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_process_tests.1]=] "/work/wt/integ/build-san-pre/branches/branches_process_tests")
set_tests_properties([=[branches_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=3;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;15;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
add_test([=[branches_process_tests.2]=] "/work/wt/integ/build-san-pre/branches/branches_process_tests")
set_tests_properties([=[branches_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=3;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/branches/CMakeLists.txt;15;kv_add_test;/work/wt/integ/branches/CMakeLists.txt;0;")
