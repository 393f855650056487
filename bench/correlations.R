# R's cor on a table shaped as BM_CorrelationMatrix's (bench/fitting.cpp):
# 10 columns × 10^5 rows of the same form (other random numbers; the time
# does not depend on them). Run in the same session as the benchmark and
# compare the medians: Rscript bench/correlations.R
set.seed(11)
n <- 1e5
k <- 10
common <- rnorm(n)
m <- sapply(0:(k - 1), function(c) c * 10 + 0.3 * c * common + rnorm(n))
invisible(cor(m))
t <- replicate(41, {
  s <- proc.time()
  for (i in 1:10) cor(m)
  (proc.time() - s)[["elapsed"]] / 10
})
cat("R cor median ms:", median(t) * 1000, "\n")
