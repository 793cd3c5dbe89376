# CMake generated Testfile for 
# Source directory: /work/wt/integ/shared
# Build directory: /work/wt/integ/build-san-pre/shared
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[shared_tests.0]=] "/work/wt/integ/build-san-pre/shared/shared_tests")
set_tests_properties([=[shared_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;9;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_tests.1]=] "/work/wt/integ/build-san-pre/shared/shared_tests")
set_tests_properties([=[shared_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;9;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_tests.2]=] "/work/wt/integ/build-san-pre/shared/shared_tests")
set_tests_properties([=[shared_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;9;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_tests.3]=] "/work/wt/integ/build-san-pre/shared/shared_tests")
set_tests_properties([=[shared_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;9;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_ui_tests.0]=] "/work/wt/integ/build-san-pre/shared/shared_ui_tests")
set_tests_properties([=[shared_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;18;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_ui_tests.1]=] "/work/wt/integ/build-san-pre/shared/shared_ui_tests")
set_tests_properties([=[shared_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;18;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_ui_tests.2]=] "/work/wt/integ/build-san-pre/shared/shared_ui_tests")
set_tests_properties([=[shared_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;18;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
add_test([=[shared_ui_tests.3]=] "/work/wt/integ/build-san-pre/shared/shared_ui_tests")
set_tests_properties([=[shared_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/shared/CMakeLists.txt;18;kv_add_test;/work/wt/integ/shared/CMakeLists.txt;0;")
