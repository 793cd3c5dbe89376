# CMake generated Testfile for 
# Source directory: /work/wt/integ/selfemployed
# Build directory: /work/wt/integ/build-san-pre/selfemployed
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[selfemployed_tests.0]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_tests")
set_tests_properties([=[selfemployed_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;7;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_tests.1]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_tests")
set_tests_properties([=[selfemployed_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;7;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_tests.2]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_tests")
set_tests_properties([=[selfemployed_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;7;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_tests.3]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_tests")
set_tests_properties([=[selfemployed_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;7;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_atomicity_tests.0]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_atomicity_tests")
set_tests_properties([=[selfemployed_atomicity_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=1;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;13;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_ui_tests.0]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_ui_tests")
set_tests_properties([=[selfemployed_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;21;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_ui_tests.1]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_ui_tests")
set_tests_properties([=[selfemployed_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;21;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_ui_tests.2]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_ui_tests")
set_tests_properties([=[selfemployed_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;21;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_ui_tests.3]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_ui_tests")
set_tests_properties([=[selfemployed_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;21;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_process_tests.0]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_process_tests")
set_tests_properties([=[selfemployed_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;24;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_process_tests.1]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_process_tests")
set_tests_properties([=[selfemployed_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;24;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_process_tests.2]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_process_tests")
set_tests_properties([=[selfemployed_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;24;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
add_test([=[selfemployed_process_tests.3]=] "/work/wt/integ/build-san-pre/selfemployed/selfemployed_process_tests")
set_tests_properties([=[selfemployed_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/selfemployed/CMakeLists.txt;24;kv_add_test;/work/wt/integ/selfemployed/CMakeLists.txt;0;")
