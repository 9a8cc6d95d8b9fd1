"""Code shared by the asset tools of tools/."""
