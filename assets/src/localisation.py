"""The localisation table of the shape words, as it stands in the repository."""


def build(pack):
    pack.copy("MultiLanguage.plist", "assets/MultiLanguage.plist")
