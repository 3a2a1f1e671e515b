"""Colour arithmetic the content scripts share: how light a colour reads, and how two read
against each other, by the WCAG definitions. Imported by the scripts beside it (Python puts a
script's own folder on the module path)."""


def relative_luminance(c):
    """The relative luminance of an sRGB colour with channels in 0..1 (alpha ignored)."""
    def lin(v):
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2])


def contrast_ratio(a, b):
    """The contrast ratio of two colours, from 1 (the same) to 21 (black on white)."""
    la, lb = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)
