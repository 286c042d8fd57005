// vqobjrtu stand-in
