# The real question boxes are answered with keys as the window system sends them.
target_link_libraries(test_framework PRIVATE Qt6::Widgets)
