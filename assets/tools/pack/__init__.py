"""The asset pack's generator library (Python standard library only)."""
