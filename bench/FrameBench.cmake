# The synthetic frame needs only the engine, which every bench links.
