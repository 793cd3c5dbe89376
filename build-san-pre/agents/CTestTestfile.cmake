# CMake generated Testfile for 
# Source directory: /work/wt/integ/agents
# Build directory: /work/wt/integ/build-san-pre/agents
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[agents_tests.0]=] "/work/wt/integ/build-san-pre/agents/agents_tests")
set_tests_properties([=[agents_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;14;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_tests.1]=] "/work/wt/integ/build-san-pre/agents/agents_tests")
set_tests_properties([=[agents_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;14;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_tests.2]=] "/work/wt/integ/build-san-pre/agents/agents_tests")
set_tests_properties([=[agents_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;14;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_tests.3]=] "/work/wt/integ/build-san-pre/agents/agents_tests")
set_tests_properties([=[agents_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;14;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_ui_tests.0]=] "/work/wt/integ/build-san-pre/agents/agents_ui_tests")
set_tests_properties([=[agents_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;15;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_ui_tests.1]=] "/work/wt/integ/build-san-pre/agents/agents_ui_tests")
set_tests_properties([=[agents_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;15;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_ui_tests.2]=] "/work/wt/integ/build-san-pre/agents/agents_ui_tests")
set_tests_properties([=[agents_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;15;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_ui_tests.3]=] "/work/wt/integ/build-san-pre/agents/agents_ui_tests")
set_tests_properties([=[agents_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;15;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_process_tests.0]=] "/work/wt/integ/build-san-pre/agents/agents_process_tests")
set_tests_properties([=[agents_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;18;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_process_tests.1]=] "/work/wt/integ/build-san-pre/agents/agents_process_tests")
set_tests_properties([=[agents_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;18;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_process_tests.2]=] "/work/wt/integ/build-san-pre/agents/agents_process_tests")
set_tests_properties([=[agents_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;18;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
add_test([=[agents_process_tests.3]=] "/work/wt/integ/build-san-pre/agents/agents_process_tests")
set_tests_properties([=[agents_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/agents/CMakeLists.txt;18;kv_add_test;/work/wt/integ/agents/CMakeLists.txt;0;")
