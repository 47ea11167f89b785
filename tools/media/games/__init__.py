"""The sample games and the loading movie, one module each, built on kit."""
