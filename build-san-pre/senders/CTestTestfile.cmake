# CMake generated Testfile for 
# Source directory: /work/wt/integ/senders
# Build directory: /work/wt/integ/build-san-pre/senders
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[senders_tests.0]=] "/work/wt/integ/build-san-pre/senders/senders_tests")
set_tests_properties([=[senders_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;13;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_tests.1]=] "/work/wt/integ/build-san-pre/senders/senders_tests")
set_tests_properties([=[senders_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;13;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_tests.2]=] "/work/wt/integ/build-san-pre/senders/senders_tests")
set_tests_properties([=[senders_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;13;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_tests.3]=] "/work/wt/integ/build-san-pre/senders/senders_tests")
set_tests_properties([=[senders_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;13;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_ui_tests.0]=] "/work/wt/integ/build-san-pre/senders/senders_ui_tests")
set_tests_properties([=[senders_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;14;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_ui_tests.1]=] "/work/wt/integ/build-san-pre/senders/senders_ui_tests")
set_tests_properties([=[senders_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;14;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_ui_tests.2]=] "/work/wt/integ/build-san-pre/senders/senders_ui_tests")
set_tests_properties([=[senders_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;14;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_ui_tests.3]=] "/work/wt/integ/build-san-pre/senders/senders_ui_tests")
set_tests_properties([=[senders_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;14;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
add_test([=[senders_process_tests.0]=] "/work/wt/integ/build-san-pre/senders/senders_process_tests")
set_tests_properties([=[senders_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=1;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/senders/CMakeLists.txt;17;kv_add_test;/work/wt/integ/senders/CMakeLists.txt;0;")
