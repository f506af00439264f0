add_bench(blob_compression DEPS oracle_dataset)
