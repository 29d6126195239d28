# The standard deviation window over its form (desktop program only).
add_library(quorvane_statistics_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/standard_deviation_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standard_deviation_window.h
)
target_include_directories(quorvane_statistics_windows PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvane_statistics_windows
  PUBLIC quorvane_statistics quorvane_calculator_support Qt6::Widgets)
set_target_properties(quorvane_statistics_windows PROPERTIES AUTOMOC ON)
