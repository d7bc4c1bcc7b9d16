"""Helpers shared by the build-time asset generators (fonts, images)."""
