# CMake generated Testfile for 
# Source directory: /work/wt/integ/menu
# Build directory: /work/wt/integ/build-san-pre/menu
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[menu_tests.0]=] "/work/wt/integ/build-san-pre/menu/menu_tests")
set_tests_properties([=[menu_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;14;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[menu_tests.1]=] "/work/wt/integ/build-san-pre/menu/menu_tests")
set_tests_properties([=[menu_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;14;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[menu_tests.2]=] "/work/wt/integ/build-san-pre/menu/menu_tests")
set_tests_properties([=[menu_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;14;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[menu_tests.3]=] "/work/wt/integ/build-san-pre/menu/menu_tests")
set_tests_properties([=[menu_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;14;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[launch_tests.0]=] "/work/wt/integ/build-san-pre/menu/launch_tests")
set_tests_properties([=[launch_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;15;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[launch_tests.1]=] "/work/wt/integ/build-san-pre/menu/launch_tests")
set_tests_properties([=[launch_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;15;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[launch_tests.2]=] "/work/wt/integ/build-san-pre/menu/launch_tests")
set_tests_properties([=[launch_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;15;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
add_test([=[launch_tests.3]=] "/work/wt/integ/build-san-pre/menu/launch_tests")
set_tests_properties([=[launch_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/menu/CMakeLists.txt;15;kv_add_test;/work/wt/integ/menu/CMakeLists.txt;0;")
