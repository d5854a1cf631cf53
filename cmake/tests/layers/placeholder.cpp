void layerCheckPlaceholder() {}
