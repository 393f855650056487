# Correlations and regression over a table whose third column has an
# undefined cell in row 3: pairwise rows for the correlations, the rows
# without it for the regression (tests/fitting/leastsq_test.cpp).
options(digits = 20)
a <- c(1, 2, 3, 4, 5, 6); b <- c(2, 1, 4, 3, 6, 5); c <- c(1, 4, NA, 16, 25, 37)
print(cor(cbind(a, b, c), use = "pairwise.complete.obs"))
m <- lm(c ~ a + b)
print(coef(m)); print(summary(m)$sigma); print(residuals(m))
