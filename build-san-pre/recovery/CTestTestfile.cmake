# CMake generated Testfile for 
# Source directory: /work/wt/integ/recovery
# Build directory: /work/wt/integ/build-san-pre/recovery
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[recovery_tests.0]=] "/work/wt/integ/build-san-pre/recovery/recovery_tests")
set_tests_properties([=[recovery_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;14;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_tests.1]=] "/work/wt/integ/build-san-pre/recovery/recovery_tests")
set_tests_properties([=[recovery_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;14;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_tests.2]=] "/work/wt/integ/build-san-pre/recovery/recovery_tests")
set_tests_properties([=[recovery_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;14;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_tests.3]=] "/work/wt/integ/build-san-pre/recovery/recovery_tests")
set_tests_properties([=[recovery_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;14;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_ui_tests.0]=] "/work/wt/integ/build-san-pre/recovery/recovery_ui_tests")
set_tests_properties([=[recovery_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;15;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_ui_tests.1]=] "/work/wt/integ/build-san-pre/recovery/recovery_ui_tests")
set_tests_properties([=[recovery_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;15;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_ui_tests.2]=] "/work/wt/integ/build-san-pre/recovery/recovery_ui_tests")
set_tests_properties([=[recovery_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;15;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_ui_tests.3]=] "/work/wt/integ/build-san-pre/recovery/recovery_ui_tests")
set_tests_properties([=[recovery_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;15;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_process_tests.0]=] "/work/wt/integ/build-san-pre/recovery/recovery_process_tests")
set_tests_properties([=[recovery_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;18;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_process_tests.1]=] "/work/wt/integ/build-san-pre/recovery/recovery_process_tests")
set_tests_properties([=[recovery_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;18;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_process_tests.2]=] "/work/wt/integ/build-san-pre/recovery/recovery_process_tests")
set_tests_properties([=[recovery_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;18;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
add_test([=[recovery_process_tests.3]=] "/work/wt/integ/build-san-pre/recovery/recovery_process_tests")
set_tests_properties([=[recovery_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/recovery/CMakeLists.txt;18;kv_add_test;/work/wt/integ/recovery/CMakeLists.txt;0;")
