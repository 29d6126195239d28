# The calculator windows over the form models (desktop program only).

# Shared by every calculator window: fonts and frames, message boxes, and the
# writer of reports into the documents.
add_library(quorvane_calculator_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/window_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_style.h
  ${CMAKE_CURRENT_LIST_DIR}/message_box_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_sink.h
)
target_include_directories(quorvane_calculator_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvane_calculator_support PUBLIC quorvane_core Qt6::Widgets)

add_library(quorvane_mixdesign_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/report_documents.h
  ${CMAKE_CURRENT_LIST_DIR}/document_report_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_report_writer.h
  ${CMAKE_CURRENT_LIST_DIR}/mix_design_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mix_design_window.h
)
target_include_directories(quorvane_mixdesign_windows PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvane_mixdesign_windows PUBLIC quorvane_mixdesign quorvane_calculator_support Qt6::Widgets)
set_target_properties(quorvane_mixdesign_windows PROPERTIES AUTOMOC ON)

# Pictures of the calculator windows for checking their layout:
#   calculator_screenshots DIR   writes hnt.png, hnt-result.png, Form1.png and
#   StandardDeviation.png (QT_QPA_PLATFORM=offscreen works).
add_executable(calculator_screenshots ${CMAKE_CURRENT_LIST_DIR}/calculator_screenshots.cpp)
target_link_libraries(calculator_screenshots
  PRIVATE quorvane_mixdesign_windows quorvane_statistics_windows Qt6::Test)

# Opens the calculator windows from the main window's Tools menu.
add_library(quorvane_calculator_launcher STATIC
  ${CMAKE_CURRENT_LIST_DIR}/calculator_windows_launcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calculator_windows_launcher.h
)
target_include_directories(quorvane_calculator_launcher PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(quorvane_calculator_launcher
  PUBLIC quorvane_mixdesign_windows quorvane_statistics_windows quorvane_shell)
