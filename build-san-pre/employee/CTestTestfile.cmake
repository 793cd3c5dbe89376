# CMake generated Testfile for 
# Source directory: /work/wt/integ/employee
# Build directory: /work/wt/integ/build-san-pre/employee
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[employee_tests.0]=] "/work/wt/integ/build-san-pre/employee/employee_tests")
set_tests_properties([=[employee_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;8;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_tests.1]=] "/work/wt/integ/build-san-pre/employee/employee_tests")
set_tests_properties([=[employee_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;8;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_tests.2]=] "/work/wt/integ/build-san-pre/employee/employee_tests")
set_tests_properties([=[employee_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;8;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_tests.3]=] "/work/wt/integ/build-san-pre/employee/employee_tests")
set_tests_properties([=[employee_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;8;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_ui_tests.0]=] "/work/wt/integ/build-san-pre/employee/employee_ui_tests")
set_tests_properties([=[employee_ui_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;15;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_ui_tests.1]=] "/work/wt/integ/build-san-pre/employee/employee_ui_tests")
set_tests_properties([=[employee_ui_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;15;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_ui_tests.2]=] "/work/wt/integ/build-san-pre/employee/employee_ui_tests")
set_tests_properties([=[employee_ui_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;15;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_ui_tests.3]=] "/work/wt/integ/build-san-pre/employee/employee_ui_tests")
set_tests_properties([=[employee_ui_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;15;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_process_tests.0]=] "/work/wt/integ/build-san-pre/employee/employee_process_tests")
set_tests_properties([=[employee_process_tests.0]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=0;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;16;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_process_tests.1]=] "/work/wt/integ/build-san-pre/employee/employee_process_tests")
set_tests_properties([=[employee_process_tests.1]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=1;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;16;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_process_tests.2]=] "/work/wt/integ/build-san-pre/employee/employee_process_tests")
set_tests_properties([=[employee_process_tests.2]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=2;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;16;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
add_test([=[employee_process_tests.3]=] "/work/wt/integ/build-san-pre/employee/employee_process_tests")
set_tests_properties([=[employee_process_tests.3]=] PROPERTIES  ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=3;" _BACKTRACE_TRIPLES "/work/wt/integ/CMakeLists.txt;144;add_test;/work/wt/integ/employee/CMakeLists.txt;16;kv_add_test;/work/wt/integ/employee/CMakeLists.txt;0;")
