# CMake generated Testfile for 
# Source directory: /work/wt/integ/scritture
# Build directory: /work/wt/integ/build-san-pre/scritture
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[scritture_tests.0]=] "/work/wt/integ/build-san-pre/scritture/scritture_tests")
set_tests_properties([=[scritture_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/scritture/CMakeLists.txt;3;kv_add_test;/work/wt/integ/scritture/CMakeLists.txt;0;")
add_test([=[scritture_tests.1]=] "/work/wt/integ/build-san-pre/scritture/scritture_tests")
set_tests_properties([=[scritture_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/scritture/CMakeLists.txt;3;kv_add_test;/work/wt/integ/scritture/CMakeLists.txt;0;")
