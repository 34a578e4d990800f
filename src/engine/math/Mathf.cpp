// placeholder until the math module lands
