"""Generators of the game's asset pack.

Every area module defines ``tasks()``: a list of (label, callable) pairs,
each callable taking the output root and writing its files under it.
"""
