// Its members are also instantiated one by one in another file: in one batch, twice.
template class Animation::Container<float>;
