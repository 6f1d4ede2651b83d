// Placeholder so a folder with no classes yet still forms a library.
