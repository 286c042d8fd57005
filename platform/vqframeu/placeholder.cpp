// vqframeu stand-in
