// The file that GoogleTest's precompiled header is compiled with; it holds no code of its own.
