# CMake generated Testfile for 
# Source directory: /work/wt/integ/summary
# Build directory: /work/wt/integ/build-san-pre/summary
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[summary_tests.0]=] "/work/wt/integ/build-san-pre/summary/summary_tests")
set_tests_properties([=[summary_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;8;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_tests.1]=] "/work/wt/integ/build-san-pre/summary/summary_tests")
set_tests_properties([=[summary_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;8;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_tests.2]=] "/work/wt/integ/build-san-pre/summary/summary_tests")
set_tests_properties([=[summary_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;8;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_tests.3]=] "/work/wt/integ/build-san-pre/summary/summary_tests")
set_tests_properties([=[summary_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;8;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_atomicity_tests.0]=] "/work/wt/integ/build-san-pre/summary/summary_atomicity_tests")
set_tests_properties([=[summary_atomicity_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=1;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;13;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_ui_tests.0]=] "/work/wt/integ/build-san-pre/summary/summary_ui_tests")
set_tests_properties([=[summary_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;22;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_ui_tests.1]=] "/work/wt/integ/build-san-pre/summary/summary_ui_tests")
set_tests_properties([=[summary_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;22;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_ui_tests.2]=] "/work/wt/integ/build-san-pre/summary/summary_ui_tests")
set_tests_properties([=[summary_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;22;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_ui_tests.3]=] "/work/wt/integ/build-san-pre/summary/summary_ui_tests")
set_tests_properties([=[summary_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;22;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_process_tests.0]=] "/work/wt/integ/build-san-pre/summary/summary_process_tests")
set_tests_properties([=[summary_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;25;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_process_tests.1]=] "/work/wt/integ/build-san-pre/summary/summary_process_tests")
set_tests_properties([=[summary_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;25;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_process_tests.2]=] "/work/wt/integ/build-san-pre/summary/summary_process_tests")
set_tests_properties([=[summary_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;25;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
add_test([=[summary_process_tests.3]=] "/work/wt/integ/build-san-pre/summary/summary_process_tests")
set_tests_properties([=[summary_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/summary/CMakeLists.txt;25;kv_add_test;/work/wt/integ/summary/CMakeLists.txt;0;")
