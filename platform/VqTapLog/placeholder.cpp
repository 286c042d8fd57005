// VqTapLog stand-in
