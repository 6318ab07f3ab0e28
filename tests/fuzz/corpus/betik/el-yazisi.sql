USE x;
create table `b` (i int);DROP TABLE t1,t2;
--
-- Table structure for table `c`
--
CREATE TABLE IF NOT EXISTS "d" (x int);
